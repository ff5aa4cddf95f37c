// Temporary files, environment and argument vectors for the tests.
#ifndef ZOLM_TEST_SUPPORT_H
#define ZOLM_TEST_SUPPORT_H

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ace/ARGV.h"

#include "ZolmCommonUtils.h"

namespace zolm_test
{
  using Strings = std::vector<std::string>;

  /// A fresh directory under TMPDIR, removed with everything in it.
  class TempDir
  {
  public:
    TempDir ()
    {
      const char *base = std::getenv ("TMPDIR");
      std::string templ = std::string (base && *base ? base : "/tmp")
                          + "/zolm-test-XXXXXX";
      std::vector<char> buf (templ.begin (), templ.end ());
      buf.push_back ('\0');
      if (::mkdtemp (buf.data ()) == 0)
        throw std::runtime_error ("mkdtemp failed");
      path_ = buf.data ();
    }
    ~TempDir () { remove_all (path_); }
    TempDir (const TempDir &) = delete;
    TempDir &operator= (const TempDir &) = delete;

    const std::string &path () const { return path_; }

    /// Writes @a text to @a name (subdirectories are made) and returns the
    /// full path.
    std::string write (const std::string &name, const std::string &text) const
    {
      std::string const full = path_ + "/" + name;
      for (std::string::size_type slash = full.find ('/', path_.size () + 1);
           slash != std::string::npos; slash = full.find ('/', slash + 1))
        ::mkdir (full.substr (0, slash).c_str (), 0700);
      std::ofstream (full, std::ios::binary) << text;
      return full;
    }

    std::string mkdir (const std::string &name) const
    {
      std::string const full = path_ + "/" + name;
      ::mkdir (full.c_str (), 0700);
      return full;
    }

    /// Every file below the directory, for checks that nothing was written.
    Strings list () const
    {
      Strings names;
      collect (path_, names);
      return names;
    }

  private:
    static void collect (const std::string &dir, Strings &names)
    {
      if (DIR *d = ::opendir (dir.c_str ()))
        {
          while (dirent *e = ::readdir (d))
            {
              std::string const name = e->d_name;
              if (name == "." || name == "..")
                continue;
              std::string const full = dir + "/" + name;
              names.push_back (full);
              struct stat st;
              if (::lstat (full.c_str (), &st) == 0 && S_ISDIR (st.st_mode))
                collect (full, names);
            }
          ::closedir (d);
        }
    }

    static void remove_all (const std::string &dir)
    {
      Strings names;
      collect (dir, names);
      for (auto n = names.rbegin (); n != names.rend (); ++n)
        ::remove (n->c_str ());
      ::rmdir (dir.c_str ());
    }

    std::string path_;
  };

  /// Sets or unsets environment variables for one scope and restores the
  /// earlier values afterwards. A value of nullopt unsets.
  class Environment
  {
  public:
    using Values = std::map<std::string, std::optional<std::string>>;

    Environment () = default;
    explicit Environment (const Values &values) { set (values); }
    ~Environment ()
    {
      for (auto const &saved : saved_)
        apply (saved.first, saved.second);
    }
    Environment (const Environment &) = delete;
    Environment &operator= (const Environment &) = delete;

    void set (const Values &values)
    {
      for (auto const &v : values)
        set (v.first, v.second);
    }

    void set (const std::string &name, const std::optional<std::string> &value)
    {
      if (saved_.find (name) == saved_.end ())
        {
          const char *old = std::getenv (name.c_str ());
          saved_[name] = old ? std::optional<std::string> (old) : std::nullopt;
        }
      apply (name, value);
    }

  private:
    static void apply (const std::string &name,
                       const std::optional<std::string> &value)
    {
      if (value)
        ::setenv (name.c_str (), value->c_str (), 1);
      else
        ::unsetenv (name.c_str ());
    }

    Values saved_;
  };

  /// A null-terminated argument vector built from strings.
  class Argv
  {
  public:
    explicit Argv (const Strings &args) : args_ (args)
    {
      for (auto &a : args_)
        pointers_.push_back (&a[0]);
      pointers_.push_back (0);
    }
    char **get () { return pointers_.data (); }

  private:
    Strings args_;
    std::vector<char *> pointers_;
  };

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

    /// @a text with {cfg}, {root}, {host} and {dir} replaced.
    std::string expand (std::string text) const
    {
      const std::pair<const char *, std::string> tokens[] = {
        { "{cfg}", cfg_ }, { "{root}", root_ }, { "{dir}", dir_.path () },
        { "{host}", ZolmCommonUtils::hostname () } };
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
