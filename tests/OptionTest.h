// What the option builder tests share: the vector's elements, and a
// settings file with the directory variables in a temporary directory.
#ifndef ZOLM_OPTION_TEST_H
#define ZOLM_OPTION_TEST_H

#include <cstring>
#include <memory>

#include <unistd.h>

#include "ace/ARGV.h"

#include "TestSupport.h"
#include "ZolmCommonUtils.h"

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

  /// The worked example's settings: two listen addresses, dotted-decimal
  /// addressing, no debug log.
  inline const char worked_example[] = R"(
[NameService]
hostname=10.1.1.5
port=900
ListenIpAddrs=10.1.1.5,10.1.1.6
[Debug]
DebugLevel=0
[ORB]
UseIp=enable
)";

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
