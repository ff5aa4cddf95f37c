#include "model/LibraryCall.h"

#include <iostream>
#include <memory>

#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#  include <windows.h>
#  include "CodePage.h"
#  include "WideText.h"
#else
#  include <unistd.h>
#endif

#include "host/InputFile.h"
#include "Owned.h"
#include "ZolmCommonUtils.h"

namespace tao_args
{

namespace
{
  // The library's importer reads a settings file by its path. Bytes the
  // tool has read already go to a private copy it reads instead, removed
  // when the load is done.
  class Private_Copy
  {
  public:
    explicit Private_Copy (const std::string &bytes)
    {
#if defined(_WIN32)
      wchar_t dir[MAX_PATH + 1], name[MAX_PATH + 1];
      if (::GetTempPathW (MAX_PATH + 1, dir) == 0 || ::GetTempFileNameW (dir, L"zta", 0, name) == 0)
        return;
      path_ = ZolmWideText::to_utf8 (name);
      // The library takes its path in the ANSI code page, as a server's.
      given_ = ZolmCodePage::narrow_from_utf8 (path_);
      Owned_File f (::_wfopen (name, L"wb"));
#else
      std::string name = ZolmCommonUtils::Zolmgetenv ("TMPDIR");
      name = (name.empty () ? std::string ("/tmp") : name) + "/zolm-tao-args-XXXXXX";
      int const fd = ::mkstemp (&name[0]);
      if (fd < 0)
        return;
      path_ = given_ = name;
      Owned_File f (::fdopen (fd, "wb"));
      if (!f)
        ::close (fd);
#endif
      bool const written = f && std::fwrite (bytes.data (), 1, bytes.size (), f.get ()) == bytes.size ()
                           && std::fflush (f.get ()) == 0;
      if (!written)
        {
          remove ();
          path_.clear ();
        }
    }
    ~Private_Copy () { remove (); }
    Private_Copy (const Private_Copy &) = delete;
    Private_Copy &operator= (const Private_Copy &) = delete;

    /// Null when no copy could be made.
    const char *path () const { return path_.empty () ? 0 : given_.c_str (); }

  private:
    void remove ()
    {
      if (path_.empty ())
        return;
#if defined(_WIN32)
      ::_wunlink (ZolmWideText::from_utf8 (path_.c_str ()).c_str ());
#else
      ::unlink (path_.c_str ());
#endif
    }

    std::string path_;  // UTF-8
    std::string given_; // as the library takes it
  };
}

std::vector<zolm::Piece>
LibraryResult::pieces_of (size_t i) const
{
  std::vector<zolm::Piece> out;
  if (i >= spans.size ())
    return out;
  // An empty piece at an element's edge belongs to it: an empty setting
  // still made its place there.
  for (auto const &p : command.pieces)
    if (p.begin < spans[i].second && p.end > spans[i].first)
      out.push_back (p);
    else if (p.begin == p.end && p.begin >= spans[i].first && p.begin <= spans[i].second)
      out.push_back (p);
  return out;
}

LibraryResult
call_library (const LibraryCall &call)
{
  std::vector<std::string> args = call.args;
  std::vector<char *> argv;
  for (auto &a : args)
    argv.push_back (&a[0]);
  argv.push_back (0);
  char **caller = args.empty () ? 0 : argv.data ();

  LibraryResult r;
  // A fresh load each time, as a server's first call makes it.
  zolm::Loaded_Settings settings;
  if (call.settings_bytes)
    {
      Private_Copy const copy (*call.settings_bytes);
      r.loaded = copy.path () && settings.load (copy.path ());
    }
  else
    r.loaded = settings.load (call.cfg_file);
  if (!r.loaded)
    return r;
  zolm::Settings_View const view = settings.view ();
  if (call.ssl_port && !call.svc_conf.empty () && *view.value[zolm::NS_SSL] == zolm::switch_on)
    {
      std::string const path = ZolmCommonUtils::Zolmgetenv (zolm::variable_names[zolm::CONFIG_PATH])
                               + zolm::path_separator + call.svc_conf;
      int error = 0;
      File_Kind const kind = file_kind (path, error);
      if (kind == File_Kind::FIFO || kind == File_Kind::DEVICE)
        {
          r.waits_on = path;
          return r;
        }
    }
  std::string const port = call.port ? std::to_string (*call.port) : std::string ();
  bool built =
    call.ssl_port ? zolm::secure_command (view, caller, call.port.value_or (0), call.svc_conf,
                                          *call.ssl_port, r.command)
                  : zolm::plain_command (view, caller, call.port ? port.c_str () : 0,
                                         call.svc_conf, r.command);
  if (built && r.command.decided.secure && is_staged (r.command.svc_path))
    {
      // The decision from the staged candidate, as the server will take
      // it once the file is in place.
      File_Read const staged = read_input (r.command.svc_path, text_file_limit);
      Private_Copy const copy (staged.ok ? staged.bytes : std::string ());
      if (staged.ok && copy.path ())
        {
          r.command = zolm::Command (true);
          built = zolm::secure_command (view, caller, call.port.value_or (0), call.svc_conf,
                                        *call.ssl_port, r.command, copy.path ());
        }
    }
  if (!built)
    return r;
  std::unique_ptr<ACE_ARGV> made (zolm::argument_vector (r.command, std::cerr));
  r.made = made != 0;
  if (!made)
    return r;
  for (int i = 0; i < made->argc (); ++i)
    r.vector.push_back (made->argv ()[i]);
  r.line = r.command.text.substr (r.command.line_begin);
  r.spans = zolm::element_spans (r.command.text);
  for (auto const &span : r.spans)
    if (span.first < r.command.line_begin)
      ++r.caller_count;
  return r;
}
}
