// The one way a settings view is filled: each id's value, from a holder's
// table of members checked to name every id the view holds exactly once,
// or from Loaded_Settings' values; and each id's row of the settings table.
#include <cstring>
#include <string>

#include "OptionLine.h"
#include "OptionTest.h"

using namespace zolm;
using namespace zolm_test;

namespace
{
  // Eight strings for the eight ids that a settings view holds. ORB_EXT, the ninth id of the enum,
  // has no member here, and a table that gives it one must be refused.
  struct Holder
  {
    ACE_CString a, b, c, d, e, f, g, h;
  };

  // The pairing runs through the id, not the row's place: ORB_USE_IP is the first row, yet its
  // member h must come out at index 7 of the view, and DEBUG_LEVEL, the last row, at index 6.
  constexpr Setting_Member<Holder> complete_rows[] = {
    // In another order than the ids: the table is keyed.
    { ORB_USE_IP, &Holder::h },       { NS_HOSTNAME, &Holder::a },
    { NS_PORT, &Holder::b },          { NS_LISTEN_ALL_IP, &Holder::c },
    { NS_LISTEN_IP_ADDRS, &Holder::d }, { NS_SSL_PORT, &Holder::e },
    { NS_SSL, &Holder::f },           { DEBUG_LEVEL, &Holder::g },
  };
  // The check runs in a constant expression, so a holder's table that is not complete can stop the
  // build instead of leaving a null in a view at run time.
  static_assert (Setting_Members<Holder> (complete_rows).complete, "complete");

  constexpr Setting_Member<Holder> missing_rows[] = {
    { NS_HOSTNAME, &Holder::a },      { NS_PORT, &Holder::b },
    { NS_LISTEN_ALL_IP, &Holder::c }, { NS_LISTEN_IP_ADDRS, &Holder::d },
    { NS_SSL_PORT, &Holder::e },      { NS_SSL, &Holder::f },
    { DEBUG_LEVEL, &Holder::g },
  };
  static_assert (!Setting_Members<Holder> (missing_rows).complete, "ORB_USE_IP missing");

  // No id is absent here, so a check that only looks for gaps would pass it. NS_PORT is named with
  // b and again with e, which leaves open which of the two the view should hold.
  constexpr Setting_Member<Holder> twice_rows[] = {
    { NS_HOSTNAME, &Holder::a },      { NS_PORT, &Holder::b },
    { NS_LISTEN_ALL_IP, &Holder::c }, { NS_LISTEN_IP_ADDRS, &Holder::d },
    { NS_SSL_PORT, &Holder::e },      { NS_SSL, &Holder::f },
    { DEBUG_LEVEL, &Holder::g },      { ORB_USE_IP, &Holder::h },
    { NS_PORT, &Holder::e },
  };
  static_assert (!Setting_Members<Holder> (twice_rows).complete, "NS_PORT twice");

  // The eight held ids are all there once; the extra row alone must make the table incomplete.
  constexpr Setting_Member<Holder> orbext_rows[] = {
    { NS_HOSTNAME, &Holder::a },      { NS_PORT, &Holder::b },
    { NS_LISTEN_ALL_IP, &Holder::c }, { NS_LISTEN_IP_ADDRS, &Holder::d },
    { NS_SSL_PORT, &Holder::e },      { NS_SSL, &Holder::f },
    { DEBUG_LEVEL, &Holder::g },      { ORB_USE_IP, &Holder::h },
    { ORB_EXT, &Holder::a },
  };
  static_assert (!Setting_Members<Holder> (orbext_rows).complete, "orbext is not held");

  // Every id has its row, but the last one points to no member. Applying a null member pointer to
  // a holder is undefined behaviour, so having a row is not enough to count as complete.
  constexpr Setting_Member<Holder> null_rows[] = {
    { NS_HOSTNAME, &Holder::a },      { NS_PORT, &Holder::b },
    { NS_LISTEN_ALL_IP, &Holder::c }, { NS_LISTEN_IP_ADDRS, &Holder::d },
    { NS_SSL_PORT, &Holder::e },      { NS_SSL, &Holder::f },
    { DEBUG_LEVEL, &Holder::g },      { ORB_USE_IP, nullptr },
  };
  static_assert (!Setting_Members<Holder> (null_rows).complete, "a null member");

  struct RowCase
  {
    Setting_Id id;
    const char *section;
    const char *key;
  };

  /// Each id with its row, written out: a reordered enum or table shows.
  const RowCase row_cases[] = {
    { NS_HOSTNAME, "NameService", "hostname" },
    { NS_PORT, "NameService", "port" },
    { NS_LISTEN_ALL_IP, "NameService", "ListenAllIp" },
    { NS_LISTEN_IP_ADDRS, "NameService", "ListenIpAddrs" },
    { NS_SSL_PORT, "NameService", "sslport" },
    { NS_SSL, "NameService", "ssl" },
    { DEBUG_LEVEL, "Debug", "DebugLevel" },
    { ORB_USE_IP, "ORB", "UseIp" },
    { ORB_EXT, "ORB", "orbext" },
  };
  // An id added to the enum without a row above changes SETTING_COUNT and stops the build here.
  // The count alone would not notice a row written twice in place of another.
  static_assert (sizeof row_cases / sizeof row_cases[0] == SETTING_COUNT, "every id");
}

TEST (SettingsView, HoldsEachIdsMemberWhateverTheTablesOrder)
{
  Setting_Members<Holder> const members (complete_rows);
  Holder holder;
  ACE_Configuration_Heap store;
  // The view is filled by asking this function for the address of each id's value. It gets
  // pointers into holder, not copies, so holder has to outlive the view.
  Settings_View const view = settings_view (store, true, [&] (Setting_Id id) {
    return &(holder.*members.member[id]);
  });
  EXPECT_EQ (view.store, &store);
  EXPECT_TRUE (view.local_host);
  // Indexed by id, so this order must be the enum's. The last place is ORB_EXT, for which the view
  // holds a null pointer.
  const ACE_CString *const expected[SETTING_COUNT] = {
    &holder.a, &holder.b, &holder.c, &holder.d, &holder.e, &holder.f, &holder.g, &holder.h, 0 };
  // Addresses are compared, not text: the members are all default constructed and equal in
  // content, so only the address tells a swapped pair apart.
  for (int id = 0; id < SETTING_COUNT; ++id)
    EXPECT_EQ (view.value[id], expected[id]) << settings[id].key;
}

TEST (SettingsView, NamesEveryIdOnceInTheLibrarysTable)
{
  EXPECT_TRUE (Setting_Members<Holder> (complete_rows).complete);
  EXPECT_FALSE (Setting_Members<Holder> (missing_rows).complete);
  EXPECT_FALSE (Setting_Members<Holder> (twice_rows).complete);
  EXPECT_FALSE (Setting_Members<Holder> (orbext_rows).complete);
  EXPECT_FALSE (Setting_Members<Holder> (null_rows).complete);
}

TEST (SettingsView, EachIdIsItsRowOfTheTable)
{
  for (auto const &row : row_cases)
    {
      EXPECT_STREQ (settings[row.id].section, row.section) << row.key;
      EXPECT_STREQ (settings[row.id].key, row.key) << row.key;
    }
}

// The fixture's own settings function, which writes the text to a file and gives its path, hides
// the table of the same name inside these tests. That is why the table is written zolm::settings
// below.
class LoadedView : public SettingsTest
{
};

// Every setting a value of its own: the view, and the vector the server's
// own members give, hold each where its id says.
TEST_F (LoadedView, HoldsEachSettingUnderItsId)
{
  std::string const cfg_file = settings (
    "[NameService]\nhostname=h1\nport=902\nListenAllIp=no\nListenIpAddrs=10.0.0.4\n"
    "sslport=905\nssl=enable\n[Debug]\nDebugLevel=7\n[ORB]\nUseIp=enable\norbext=-X 9\n");
  Loaded_Settings loaded;
  ASSERT_TRUE (loaded.load (cfg_file.c_str ()));
  Settings_View const view = loaded.view ();
  // In id order again. The file does set orbext, but the view has no value for it; its text shows
  // only in the vectors below, split into the two arguments -X and 9.
  const char *const expected[SETTING_COUNT] = { "h1", "902", "no", "10.0.0.4", "905",
                                                "enable", "7", "enable", 0 };
  for (int id = 0; id < SETTING_COUNT; ++id)
    if (expected[id] == 0)
      EXPECT_EQ (view.value[id], nullptr) << zolm::settings[id].key;
    else
      {
        // A missing value ends the test here, before the next line would follow a null pointer.
        ASSERT_NE (view.value[id], nullptr) << zolm::settings[id].key;
        EXPECT_STREQ (view.value[id]->c_str (), expected[id]) << zolm::settings[id].key;
      }
  EXPECT_FALSE (view.local_host);

  Argv argv ({ "server" });
  EXPECT_EQ (plain_entry (cfg_file, argv.get (), "910", ""),
             expand (std::optional<Strings> (
               { "server", "-ORBInitRef", "NameService=corbaloc:iiop:h1:902/NameService",
                 "-ORBEndpoint", "iiop://10.0.0.4:910", "-ORBSvcConf", "{cfg}{/}svc.conf",
                 "-ORBDebugLevel", "7", "-ORBLogFile", "{root}{/}var{/}logs{/}tao.trace",
                 "-ORBDottedDecimalAddresses", "1", "-X", "9" })));
  EXPECT_EQ (secure_entry (cfg_file, argv.get (), 910, "", 911),
             expand (std::optional<Strings> (
               { "server", "-ORBInitRef", "NameService=corbaloc:iiop:h1:902/NameService",
                 "-ORBEndpoint", "iiop://10.0.0.4:910/ssl_port=911", "-ORBSvcConf",
                 "{cfg}{/}svc_ssl.conf", "-ORBDebugLevel", "7", "-ORBLogFile",
                 "{root}{/}var{/}logs{/}tao.trace", "-ORBDottedDecimalAddresses", "1", "-X",
                 "9" })));
  dir_.write ("cfg/svc_ssl.conf", "static SSLIOP_Factory \"-SSLAuthenticate SERVER\"\n");
  // The same call as before, with only the file svc_ssl.conf written in between. With its SSLIOP
  // factory there, the reference changes from iiop and port 902 to ssliop and the sslport 905.
  EXPECT_EQ (secure_entry (cfg_file, argv.get (), 910, "", 911),
             expand (std::optional<Strings> (
               { "server", "-ORBInitRef", "NameService=corbaloc:ssliop:h1:905/NameService",
                 "-ORBEndpoint", "iiop://10.0.0.4:910/ssl_port=911", "-ORBSvcConf",
                 "{cfg}{/}svc_ssl.conf", "-ORBDebugLevel", "7", "-ORBLogFile",
                 "{root}{/}var{/}logs{/}tao.trace", "-ORBDottedDecimalAddresses", "1", "-X",
                 "9" })));
}
