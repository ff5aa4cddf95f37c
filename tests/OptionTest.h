// What the option builder tests share: the vector's elements, and a
// settings file with the directory variables in a temporary directory.
#ifndef ZOLM_OPTION_TEST_H
#define ZOLM_OPTION_TEST_H

#include <cstring>
#include <memory>

#include <unistd.h>

#include "ace/ARGV.h"

#include "OptionLine.h"
#include "TestSupport.h"
#include "WorkedExample.h"
#include "ZolmCommonUtils.h"
#include "Zolm_Tao_Cfg.h"

namespace zolm_test
{
  /// The elements of a vector the library returned; nullopt for null.
  inline std::optional<Strings> elements (ACE_ARGV *result)
  {
    std::unique_ptr<ACE_ARGV> owned (result);
    if (!owned)
      return std::nullopt;
    Strings out;
    for (int i = 0; i < owned->argc (); ++i)
      out.push_back (owned->argv ()[i]);
    return out;
  }

  /// The vector the option line's pieces give for a call on the settings
  /// file @a cfg_file, each element split by ACE from its own span alone;
  /// nullopt for a null result. Checks on the way that the pieces lie in
  /// order inside the text and that each setting's piece holds its value.
  template <typename Build>
  std::optional<Strings> from_pieces (const std::string &cfg_file, Build build)
  {
    zolm::Loaded_Settings loaded;
    if (!loaded.load (cfg_file.c_str ()))
      return std::nullopt;
    zolm::Settings_View const view = loaded.view ();
    zolm::Command command (true);
    if (!build (view, command))
      return std::nullopt;
    size_t at = 0;
    for (auto const &p : command.pieces)
      {
        EXPECT_LE (at, p.begin) << command.text;
        EXPECT_LE (p.begin, p.end) << command.text;
        EXPECT_LE (p.end, command.text.size ()) << command.text;
        at = p.end;
        std::string const text = command.text.substr (p.begin, p.end - p.begin);
        // A switch's piece is what it switched on; a list's, one of its items.
        if (p.source == zolm::SETTING && zolm::settings[p.detail].kind != zolm::SWITCH
            && zolm::settings[p.detail].kind != zolm::ADDRESSES)
          {
            EXPECT_EQ (text, view.value[p.detail] ? view.value[p.detail]->c_str ()
                                                  : text.c_str ())
              << zolm::settings[p.detail].key;
          }
      }
    Strings out;
    for (auto const &span : zolm::element_spans (command.text))
      {
        // A path below a directory variable reaches the ORB as the
        // variable holds it: nothing in it is substituted.
        bool below_variable = false;
        for (auto const &p : command.pieces)
          below_variable = below_variable
                           || (p.source == zolm::ENVIRONMENT && p.begin < span.second
                               && span.first < p.end);
        // After a blank, as every element but the first stands: '#' first is
        // a comment.
        ACE_ARGV one ((" " + command.text.substr (span.first, span.second - span.first)).c_str (),
                      !below_variable);
        out.push_back (one.argc () == 1 ? one.argv ()[0] : "<not one element>");
      }
    return out;
  }

  /// What the plain entry returns on a fresh object for @a cfg_file, after
  /// checking that the option line's pieces give the same vector.
  inline std::optional<Strings> plain_entry (const std::string &cfg_file, char *argv[],
                                             const char *listen_port,
                                             const std::string &svc_conf)
  {
    Zolm_Tao_Cfg cfg (cfg_file.c_str ());
    std::optional<Strings> const result = elements (cfg.TAO_init (argv, listen_port, svc_conf));
    EXPECT_EQ (from_pieces (cfg_file, [&] (const zolm::Settings_View &view, zolm::Command &c) {
                 return zolm::plain_command (view, argv, listen_port, svc_conf, c);
               }),
               result);
    return result;
  }

  /// The same for the secure entry.
  inline std::optional<Strings> secure_entry (const std::string &cfg_file, char *argv[], int port,
                                              const std::string &svc_conf, int ssl_port)
  {
    Zolm_Tao_Cfg cfg (cfg_file.c_str ());
    std::optional<Strings> const result =
      elements (cfg.TAO_init (argv, port, svc_conf, ssl_port));
    EXPECT_EQ (from_pieces (cfg_file, [&] (const zolm::Settings_View &view, zolm::Command &c) {
                 return zolm::secure_command (view, argv, port, svc_conf, ssl_port, c);
               }),
               result);
    return result;
  }

  /// A settings file and the directory variables in a temporary directory:
  /// ZOLM_CONFIG_PATH is {cfg}, ZOLM_ROOT is {root}; the echo is off.
  class SettingsTest : public ::testing::Test
  {
  protected:
    SettingsTest ()
      : cfg_ (dir_.mkdir ("cfg")),
        root_ (dir_.mkdir ("root")),
        env_ ({ { "ZOLM_CONFIG_PATH", cfg_ },
                { "ZOLM_ROOT", root_ },
                { "ZOLM_TAO_DEBUG_QELD", std::nullopt } })
    {
    }

    std::string settings (const std::string &text,
                          const std::string &name = "tao.cfg") const
    {
      return dir_.write (name, text);
    }

    /// @a text with {cfg}, {root}, {host} and {dir} replaced, and {/} by
    /// the separator the library joins paths with.
    std::string expand (std::string text) const
    {
      const std::pair<const char *, std::string> tokens[] = {
        { "{cfg}", cfg_ }, { "{root}", root_ }, { "{dir}", dir_.path () },
        { "{host}", ZolmCommonUtils::hostname () }, { "{/}", separator } };
      for (auto const &t : tokens)
        for (auto at = text.find (t.first); at != std::string::npos;
             at = text.find (t.first, at + t.second.size ()))
          text.replace (at, std::strlen (t.first), t.second);
      return text;
    }

    std::optional<Strings> expand (const std::optional<Strings> &v) const
    {
      if (!v)
        return v;
      Strings out;
      for (auto const &s : *v)
        out.push_back (expand (s));
      return out;
    }

    TempDir dir_;
    std::string cfg_;
    std::string root_;
    Environment env_;
  };
}

#endif
