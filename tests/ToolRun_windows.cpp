// CreateProcessW: Windows. Output goes to temporary files, so a child that
// writes much to both streams cannot block on a pipe; names, arguments and
// the environment go over as UTF-16.
#include "ToolRun.h"

#include <cwctype>
#include <map>
#include <stdexcept>

#include <windows.h>

#include "WideText.h"

namespace zolm_test
{
  namespace
  {
    /// @a arg quoted as the C runtime splits a command line.
    std::wstring quoted (const std::wstring &arg)
    {
      if (!arg.empty () && arg.find_first_of (L" \t\n\v\"") == std::wstring::npos)
        return arg;
      std::wstring out = L"\"";
      for (size_t i = 0;; ++i)
        {
          size_t backslashes = 0;
          for (; i < arg.size () && arg[i] == L'\\'; ++i)
            ++backslashes;
          if (i == arg.size ())
            {
              out.append (backslashes * 2, L'\\');
              break;
            }
          out.append (arg[i] == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
          out += arg[i];
        }
      return out + L"\"";
    }

    struct NoCase
    {
      bool operator() (const std::wstring &a, const std::wstring &b) const
      {
        return ::_wcsicmp (a.c_str (), b.c_str ()) < 0;
      }
    };

    /// This process's environment with @a changes, as a CreateProcessW
    /// block. Names are compared without regard to case, as Windows does.
    std::wstring environment_with (const Environment::Values &changes)
    {
      std::map<std::wstring, std::wstring, NoCase> vars;
      if (wchar_t *block = ::GetEnvironmentStringsW ())
        {
          for (const wchar_t *e = block; *e; e += std::wcslen (e) + 1)
            {
              std::wstring const entry = e;
              // Past the first character: "=C:=C:\dir" names the drive's directory.
              size_t const eq = entry.find (L'=', 1);
              if (eq != std::wstring::npos)
                vars[entry.substr (0, eq)] = entry.substr (eq + 1);
            }
          ::FreeEnvironmentStringsW (block);
        }
      for (auto const &c : changes)
        {
          std::wstring const name = ZolmWideText::from_utf8 (c.first.c_str ());
          if (c.second)
            vars[name] = ZolmWideText::from_utf8 (c.second->c_str ());
          else
            vars.erase (name);
        }
      std::wstring out;
      for (auto const &v : vars)
        out += v.first + L"=" + v.second + L'\0';
      return out + L'\0';
    }

    /// A temporary file the child inherits, removed when closed.
    HANDLE temporary_file ()
    {
      wchar_t dir[MAX_PATH + 1], name[MAX_PATH + 1];
      if (::GetTempPathW (MAX_PATH + 1, dir) == 0
          || ::GetTempFileNameW (dir, L"zlm", 0, name) == 0)
        throw std::runtime_error ("cannot name a temporary file for a child's output");
      SECURITY_ATTRIBUTES inherit = { sizeof inherit, 0, TRUE };
      HANDLE h = ::CreateFileW (name, GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                &inherit, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, 0);
      if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error ("cannot create a temporary file for a child's output");
      return h;
    }

    /// What @a file holds, read back as text: the C runtime writes a line
    /// end as CR LF.
    std::string contents (HANDLE file)
    {
      std::string bytes;
      ::SetFilePointer (file, 0, 0, FILE_BEGIN);
      char buf[4096];
      DWORD n = 0;
      while (::ReadFile (file, buf, sizeof buf, &n, 0) && n > 0)
        bytes.append (buf, n);
      std::string text;
      for (size_t i = 0; i < bytes.size (); ++i)
        if (bytes[i] != '\r' || i + 1 == bytes.size () || bytes[i + 1] != '\n')
          text += bytes[i];
      return text;
    }
  }

  ToolRun run_program (const Launch &launch)
  {
    HANDLE const in = temporary_file (), out = temporary_file (), err = temporary_file ();
    DWORD written = 0;
    if (!launch.input.empty ())
      ::WriteFile (in, launch.input.data (), static_cast<DWORD> (launch.input.size ()), &written, 0);
    ::SetFilePointer (in, 0, 0, FILE_BEGIN);
    std::wstring const program = ZolmWideText::from_utf8 (launch.program.c_str ());
    std::wstring line = quoted (program);
    for (auto const &a : launch.args)
      line += L" " + quoted (ZolmWideText::from_utf8 (a.c_str ()));
    std::wstring env = environment_with (launch.env);

    STARTUPINFOW start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = in;
    start.hStdOutput = out;
    start.hStdError = err;
    PROCESS_INFORMATION child = {};
    ToolRun r = { 127, std::string (), std::string () };
    if (::CreateProcessW (program.c_str (), &line[0], 0, 0, TRUE,
                          CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, &env[0], 0, &start,
                          &child))
      {
        DWORD status = 0;
        if (::WaitForSingleObject (child.hProcess, INFINITE) == WAIT_OBJECT_0
            && ::GetExitCodeProcess (child.hProcess, &status))
          r.status = static_cast<int> (status);
        else
          r.status = -1;
        ::CloseHandle (child.hThread);
        ::CloseHandle (child.hProcess);
      }
    r.out = contents (out);
    r.err = contents (err);
    ::CloseHandle (in);
    ::CloseHandle (out);
    ::CloseHandle (err);
    return r;
  }
}
