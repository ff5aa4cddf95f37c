/*
 * Turns the text of a service configuration into directives and findings, then answers questions
 * about the protocol factories and the SSLIOP options in them. read and parse first load the
 * text's '$' names into the environment, then run a recursive-descent Parser that pulls one token
 * at a time from a Lexer. Both write into the same ServiceConfig: the Lexer adds a finding and
 * sets stopped_line at an unclosed quote, the Parser adds directives and syntax findings. The
 * findings get their file name only at the end. protocol_factories and ssliop work on the stored
 * directives alone.
 */
#include "model/ServiceConfig.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "ace/ARGV.h"
#include "ace/OS_NS_stdio.h"
#include "ace/OS_NS_strings.h"
#include "ace/OS_NS_sys_stat.h"

#include "text/PrintableText.h"


namespace tao_args
{

namespace
{
  enum Kind
  {
    END,
    DYNAMIC,
    STATIC,
    SUSPEND,
    RESUME,
    REMOVE,
    STREAM,
    MODULE_T,
    SVC_OBJ_T,
    STREAM_T,
    ACTIVE,
    INACTIVE,
    IDENT,
    PATHNAME,
    STRING,
    CHAR ///< one of ":*(){}", in ch
  };

  struct Token
  {
    Kind kind = END;
    char ch = 0;
    std::string text;
    size_t line = 0;
  };

  struct Keyword
  {
    const char *text;
    Kind kind;
  };

  // Compared in this letter case only, as the configurator does.
  const Keyword keywords[] = {
    { "dynamic", DYNAMIC },  { "static", STATIC },
    { "suspend", SUSPEND },  { "resume", RESUME },
    { "remove", REMOVE },    { "stream", STREAM },
    { "Module", MODULE_T },  { "Service_Object", SVC_OBJ_T },
    { "STREAM", STREAM_T },  { "active", ACTIVE },
    { "inactive", INACTIVE },
  };

  bool directive_start (Kind k)
  {
    return k == DYNAMIC || k == STATIC || k == SUSPEND || k == RESUME || k == REMOVE
           || k == STREAM;
  }

  // ACE's lexer (Svc_Conf_Lexer.cpp), state for state: the same tokens
  // from the same text, but line numbers counted once for each line end.
  class Lexer
  {
  public:
    Lexer (const std::string &text, std::vector<Finding> &problems, size_t &stopped)
      : text_ (text), problems_ (problems), stopped_ (stopped)
    {
    }

    // index_ marks the start of the token and current runs ahead to its end. A separator ends a
    // word but stays unread, so for "lib:make" three calls return IDENT "lib", CHAR ':' and IDENT
    // "make". The outer loop starts over only after a comment.
    Token next ()
    {
      for (;;)
        {
          if (index_ >= text_.size ())
            return at (END, text_.size ());
          while (index_ < text_.size ()
                 && std::isspace (static_cast<unsigned char> (text_[index_])))
            ++index_;
          if (index_ >= text_.size ())
            return at (END, text_.size ());

          bool comment = false, string = false;
          char quote = 0;
          // The text ends as if with a line end.
          for (size_t current = index_; current <= text_.size (); ++current)
            {
              char const c = current == text_.size () ? '\n' : text_[current];
              if (comment)
                {
                  if (c == '\n')
                    {
                      index_ = current + 1;
                      break;
                    }
                  continue;
                }
              if (string)
                {
                  if (c >= ' ' && c <= '~')
                    continue;
                  return string_token (current, quote, c);
                }
              if (c == '"' || c == '\'')
                {
                  string = true;
                  quote = c;
                  continue;
                }
              if (c == '#')
                {
                  comment = true;
                  continue;
                }
              // strchr also matches the string's own terminator, so a NUL byte ends a word and
              // then comes back as a CHAR token with ch 0.
              if (std::strchr (" \t\r\n:*(){}", c) == 0)
                continue;
              // Only a ':' right after a single first letter or '%' is kept: "C:/x/lib:make" gives
              // PATHNAME "C:/x/lib" and then ':'. A one-letter library name is therefore joined to
              // what follows it: "a:make" is one PATHNAME.
              if (current == index_ + 1 && c == ':'
                  && (text_[index_] == '%'
                      || std::isalpha (static_cast<unsigned char> (text_[index_]))))
                continue; // "C:", a drive letter: part of a path
              if (current == index_)
                {
                  index_ = current + 1;
                  Token t = at (CHAR, current);
                  t.ch = c;
                  return t;
                }
              Token t = at (IDENT, index_);
              t.text = text_.substr (index_, current - index_);
              index_ = current;
              for (auto const &k : keywords)
                if (t.text == k.text)
                  {
                    t.kind = k.kind;
                    return t;
                  }
              // Keywords were matched first. Of the other words, "2nd" and "my-service" become
              // PATHNAME while "my_service" stays IDENT; the parser takes only an IDENT as a
              // service or function name. t.text is not empty here, as a separator at index_ has
              // already returned.
              if (std::isdigit (static_cast<unsigned char> (t.text[0]))
                  || t.text.find_first_of ("/\\:%.~-") != std::string::npos)
                t.kind = PATHNAME;
              return t;
            }
        }
    }

  private:
    Token at (Kind kind, size_t offset)
    {
      Token t;
      t.kind = kind;
      t.line = line_of (offset);
      return t;
    }

    // Counts on from the last offset asked for and never goes back, so the offsets passed must not
    // decrease: a smaller one would get the line of the larger. The total work stays linear in the
    // text.
    size_t line_of (size_t offset)
    {
      for (; counted_ < offset && counted_ < text_.size (); ++counted_)
        if (text_[counted_] == '\n')
          ++line_;
      return line_;
    }

    // A quoted string runs to the last quote of its kind before the first
    // character outside ' '..'~' (a tab, the line end, any byte of a
    // non-ASCII character): text after that quote is read as tokens again.
    Token string_token (size_t stop, char quote, char stopper)
    {
      // In the line "a" b "c" start is 0 and stop is 9: rfind finds the quote at 8, the text is
      // the seven characters between, inner quotes included, and index_ moves to 9.
      size_t const start = index_;
      size_t const close = stop > start + 1 ? text_.rfind (quote, stop - 1) : std::string::npos;
      if (close == std::string::npos || close <= start)
        {
          std::string what = stopper == '\n' ? "the line end"
                             : stopper == '\t' ? "a tab"
                             : stopper == '\r' ? "a carriage return"
                             : (static_cast<unsigned char> (stopper) >= 0x80
                                  ? "a byte of a non-ASCII character"
                                  : "a control character");
          Finding f;
          f.line = static_cast<int> (line_of (start));
          f.code = Code::unclosed_quote;
          f.message = "the quoted text has no closing " + std::string (1, quote) + " before "
                      + what + ": the service configurator stops reading the file here, so "
                               "nothing after it is applied";
          f.fix = "close the quote on the same line, with only printable ASCII characters (no "
                  "tabs) inside";
          problems_.push_back (f);
          // Moving index_ to the end makes this and later calls return END, so the parser stops
          // without a flag of its own. The line is taken before that END token counts on to the
          // end of the text.
          stopped_ = line_of (start);
          index_ = text_.size ();
          return at (END, text_.size ());
        }
      Token t = at (STRING, start);
      t.text = text_.substr (start + 1, close - start - 1);
      index_ = close + 1;
      return t;
    }

    const std::string &text_;
    std::vector<Finding> &problems_;
    size_t &stopped_;
    size_t index_ = 0;
    size_t counted_ = 0;
    size_t line_ = 1;
  };

  std::string described (const Token &t)
  {
    switch (t.kind)
      {
      case END:
        return "the end of the file";
      case STRING:
        return "the quoted text \"" + printable (t.text) + "\"";
      case CHAR:
        return "'" + std::string (1, t.ch) + "'";
      default:
        return "\"" + printable (t.text) + "\"";
      }
  }

  // ACE's grammar (Svc_Conf.y). A syntax error drops the directive and the
  // reader goes on at the next directive keyword, as yacc's error rule does.
  class Parser
  {
  public:
    Parser (const std::string &text, ServiceConfig &config, const ServerEnvironment &environment)
      : lexer_ (text, config.problems, config.stopped_line), config_ (config),
        environment_ (environment)
    {
      advance ();
    }

    // Each round moves on: unexpected skips at least the token that starts no directive, and
    // directive consumes its keyword before it can fail. recover then stops at the next keyword,
    // so the directives after an error are still read.
    void run ()
    {
      while (token_.kind != END)
        {
          if (!directive_start (token_.kind))
            {
              unexpected ("a directive (dynamic, static, remove, suspend, resume or stream)");
              continue;
            }
          ServiceDirective d;
          if (directive (d))
            config_.directives.push_back (d);
          else
            recover ();
        }
    }

  private:
    void advance () { token_ = lexer_.next (); }

    // Checks without consuming, so that the caller can still take token_.text; the caller then
    // calls advance. expect_char below consumes its character.
    bool expect (Kind kind, const char *what)
    {
      if (token_.kind == kind)
        return true;
      unexpected (what);
      return false;
    }

    bool expect_char (char c)
    {
      if (token_.kind == CHAR && token_.ch == c)
        {
          advance ();
          return true;
        }
      unexpected ((std::string ("'") + c + "'").c_str ());
      return false;
    }

    void unexpected (const std::string &wanted)
    {
      std::string text = "syntax error: " + described (token_) + " where the service"
                         " configurator expects " + wanted;
      Finding f;
      f.line = static_cast<int> (token_.line);
      f.code = Code::syntax_error;
      f.message = text + ": the directive is not applied";
      f.fix = "correct the directive as TAO's service configurator documents it";
      if (token_.kind == IDENT || token_.kind == PATHNAME)
        for (auto const &k : keywords)
          if (ACE_OS::strcasecmp (token_.text.c_str (), k.text) == 0)
            {
              f.code = Code::keyword_case;
              f.fix = "write \"" + std::string (k.text)
                      + "\": its keywords are matched in their letter case only";
            }
      config_.problems.push_back (f);
      // A directive keyword is left in place: in "dynamic X remove Y" the type is missing, and
      // reading goes on with "remove Y".
      if (!directive_start (token_.kind))
        recover ();
    }

    void recover ()
    {
      while (token_.kind != END && !directive_start (token_.kind))
        advance ();
    }

    bool name (ServiceDirective &d)
    {
      if (token_.kind == PATHNAME)
        {
          Finding f;
          f.line = static_cast<int> (token_.line);
          f.code = Code::syntax_error;
          f.message = "syntax error: the service name \"" + printable (token_.text)
                      + "\" holds a character the service configurator reads as part of a "
                        "path (a digit first, or one of / \\ : % . ~ -): the directive is not "
                        "applied";
          f.fix = "name the service as its library exports it";
          config_.problems.push_back (f);
          return false;
        }
      if (!expect (IDENT, "a service name"))
        return false;
      d.name = token_.text;
      advance ();
      return true;
    }

    void parameters (ServiceDirective &d)
    {
      if (token_.kind != STRING)
        return;
      // The configurator splits without substitution, then each element's
      // first $NAME is substituted ("PEM:$DIR/cert.pem" too).
      ACE_ARGV split (ACE_TEXT_CHAR_TO_TCHAR (token_.text.c_str ()), false);
      // Splitting first keeps a value with blanks in one piece: with DIR set to "/a b",
      // "PEM:$DIR/c.pem" stays one parameter, "PEM:/a b/c.pem". A directive without a quoted
      // string is no error and leaves parameters empty.
      for (int i = 0; i < split.argc (); ++i)
        d.parameters.push_back (environment_.substituted (split.argv ()[i]));
      advance ();
    }

    // Must be called with token_ on a directive keyword: the line is taken from it before advance.
    // On false d may be half filled, and the caller drops it. run and stream both call this; the
    // default case is STREAM, since they test the kind first.
    bool directive (ServiceDirective &d)
    {
      d.line = token_.line;
      Kind const kind = token_.kind;
      advance ();
      switch (kind)
        {
        case DYNAMIC:
          d.kind = "dynamic";
          if (!name (d) || !location ())
            return false;
          parameters (d);
          return true;
        case STATIC:
          d.kind = "static";
          if (!name (d))
            return false;
          parameters (d);
          return true;
        case SUSPEND:
          d.kind = "suspend";
          return name (d);
        case RESUME:
          d.kind = "resume";
          return name (d);
        case REMOVE:
          d.kind = "remove";
          return name (d);
        default:
          d.kind = "stream";
          return stream (d);
        }
    }

    // TYPE '*' INITIALIZER [active|inactive], after the name.
    bool location ()
    {
      // The library and function are checked for form and then dropped, as ServiceDirective has no
      // place for them. "Service_Object * lib:make() active" goes through the second branch: IDENT
      // lib, ':', IDENT make, '(' and ')', then ACTIVE.
      if (token_.kind != MODULE_T && token_.kind != SVC_OBJ_T && token_.kind != STREAM_T)
        {
          unexpected ("the service type (Service_Object, Module or STREAM)");
          return false;
        }
      advance ();
      if (!expect_char ('*'))
        return false;
      // Without a library, as in "* :make()", the parentheses are required; with one they may be
      // left out, but a '(' needs its ')'.
      if (token_.kind == CHAR && token_.ch == ':')
        {
          advance ();
          if (!expect (IDENT, "a function name"))
            return false;
          advance ();
          if (!expect_char ('(') || !expect_char (')'))
            return false;
        }
      else
        {
          if (token_.kind != PATHNAME && token_.kind != IDENT && token_.kind != STRING)
            {
              unexpected ("the library to load (LIBRARY:FUNCTION())");
              return false;
            }
          advance ();
          if (!expect_char (':'))
            return false;
          if (!expect (IDENT, "a function or object name"))
            return false;
          advance ();
          if (token_.kind == CHAR && token_.ch == '(')
            {
              advance ();
              if (!expect_char (')'))
                return false;
            }
        }
      if (token_.kind == ACTIVE || token_.kind == INACTIVE)
        advance ();
      return true;
    }

    // stream (dynamic ... | static ... | NAME) [{ modules }]
    bool stream (ServiceDirective &d)
    {
      // "stream dynamic ..." hands its name and parameters to d, while d keeps kind "stream" and
      // the line of the stream keyword. ssliop wants a kind of "dynamic" or "static" and so passes
      // over it.
      if (token_.kind == DYNAMIC || token_.kind == STATIC)
        {
          ServiceDirective inner;
          if (!directive (inner))
            return false;
          d.name = inner.name;
          d.parameters = inner.parameters;
        }
      else if (!name (d))
        return false;
      if (token_.kind == CHAR && token_.ch == '{')
        {
          advance ();
          // Modules are parsed for their syntax and dropped, not added to directives. Leaving out
          // STREAM also bounds the recursion, since directive calls stream for that kind alone.
          while (directive_start (token_.kind) && token_.kind != STREAM)
            {
              ServiceDirective module;
              if (!directive (module))
                return false;
            }
          if (!expect_char ('}'))
            return false;
        }
      return true;
    }

    Lexer lexer_;
    ServiceConfig &config_;
    const ServerEnvironment &environment_;
    Token token_;
  };

  // TAO's SSLIOP factory: the options that take a value, and those alone.
  const char *const valued_options[] = {
    "-SSLCertificate", "-SSLPrivateKey", "-SSLAuthenticate", "-SSLAcceptTimeout",
    "-SSLDHparams",    "-SSLCAfile",     "-SSLCApath",       "-SSLrand",
    "-SSLCipherList",
  };
  const char *const flag_options[] = { "-SSLNoProtection", "-SSLServerCipherOrder" };

  // "FORMAT:path" as the factory splits it: at the first ':'.
  void format_and_path (const std::string &value, std::string &format, std::string &path)
  {
    // Only the first ':' splits, so "PEM:C:/a.pem" gives "PEM" and "C:/a.pem". Without one, substr
    // (0, npos) puts the whole value in format and path is empty.
    size_t const colon = value.find (':');
    format = value.substr (0, colon);
    path = colon == std::string::npos ? std::string () : value.substr (colon + 1);
  }
}

const std::vector<std::string> &
ssliop_option_names ()
{
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all (std::begin (valued_options), std::end (valued_options));
    all.insert (all.end (), std::begin (flag_options), std::end (flag_options));
    return all;
  }();
  return names;
}

ServiceConfig
ServiceConfig::read (const std::string &path, const std::string &opened, ServerEnvironment *environment)
{
  ServiceConfig config;
  config.path = path;
  File_Read const in = read_input (opened.empty () ? path : opened, text_file_limit);
  config.kind = in.kind;
  config.too_large = in.too_large;
  if (!in.ok)
    {
      config.open_error = in.kind == File_Kind::DIRECTORY ? EISDIR : in.error;
      return config;
    }
  config.text = in.bytes;
  std::string const &text = config.text;
  config.readable = true;
  ServerEnvironment own = ServerEnvironment::read ();
  ServerEnvironment &e = environment ? *environment : own;
  // Has to run before the Parser, which substitutes from this snapshot: a name not read by then
  // would be replaced as if unset. own must outlive the Parser, which keeps a reference to e.
  e.read_names_in (text);
  Parser (text, config, e).run ();
  // Lexer and Parser leave the file unset. The findings name path, even when the bytes came from
  // opened.
  for (auto &f : config.problems)
    f.file = path;
  return config;
}

ServiceConfig
ServiceConfig::parse (const std::string &text, const std::string &name, ServerEnvironment *environment)
{
  // Unlike read, this leaves text empty and kind at MISSING, though readable is true.
  ServiceConfig config;
  config.path = name;
  config.readable = true;
  ServerEnvironment own = ServerEnvironment::read ();
  ServerEnvironment &e = environment ? *environment : own;
  e.read_names_in (text);
  Parser (text, config, e).run ();
  for (auto &f : config.problems)
    f.file = name;
  return config;
}

std::vector<std::string>
ServiceConfig::protocol_factories () const
{
  std::vector<std::string> names;
  // i + 1 < size () also covers an empty list, where size () - 1 would wrap, and skips an option
  // that stands last without a name. ++i steps over the name taken. Repeated names are kept.
  for (auto const &d : directives)
    if (d.name == "Resource_Factory")
      for (size_t i = 0; i + 1 < d.parameters.size (); ++i)
        if (ACE_OS::strcasecmp (d.parameters[i].c_str (), "-ORBProtocolFactory") == 0)
          names.push_back (d.parameters[++i]);
  return names;
}

SsliopOptions
ServiceConfig::ssliop () const
{
  SsliopOptions o;
  // Suspend and resume change nothing here. "dynamic" followed by "remove" leaves found null, so
  // present stays false; a "static" after that sets it again. found points into directives, which
  // is const here.
  const ServiceDirective *found = 0;
  // A later directive for the same service replaces the earlier one.
  for (auto const &d : directives)
    if (d.name == "SSLIOP_Factory" && (d.kind == "dynamic" || d.kind == "static"))
      found = &d;
    else if (d.name == "SSLIOP_Factory" && d.kind == "remove")
      found = 0;
  if (!found)
    return o;
  o.present = true;
  o.line = found->line;
  auto const &p = found->parameters;
  for (size_t i = 0; i < p.size (); ++i)
    {
      SsliopOption option;
      option.written = p[i];
      for (const char *flag : flag_options)
        if (ACE_OS::strcasecmp (p[i].c_str (), flag) == 0)
          option.name = flag;
      for (const char *valued : valued_options)
        if (ACE_OS::strcasecmp (p[i].c_str (), valued) == 0)
          {
            option.name = valued;
            option.takes_value = true;
            // The factory takes the next element whatever it is.
            if (i + 1 < p.size ())
              {
                option.has_value = true;
                option.value = p[++i];
              }
          }
      // An unknown element has an empty name and goes into options only, and so does an option
      // whose value is missing. A repeated option overwrites the earlier value, format and path
      // together. The flag is tested first because has_value is false for it.
      std::string const &n = option.name;
      if (n == "-SSLNoProtection")
        {
          o.no_protection = true;
          o.no_protection_written = option.written;
        }
      else if (!option.has_value)
        ;
      else if (n == "-SSLCertificate")
        format_and_path (option.value, o.certificate_format, o.certificate);
      else if (n == "-SSLPrivateKey")
        format_and_path (option.value, o.key_format, o.key);
      else if (n == "-SSLCAfile")
        format_and_path (option.value, o.ca_file_format, o.ca_file);
      else if (n == "-SSLCApath")
        o.ca_path = option.value;
      else if (n == "-SSLAuthenticate")
        o.authenticate = option.value;
      else if (n == "-SSLCipherList")
        o.cipher_list = option.value;
      else if (n == "-SSLDHparams")
        format_and_path (option.value, o.dh_params_format, o.dh_params);
      o.options.push_back (option);
    }
  return o;
}

bool
SsliopOptions::client_certificate_required () const
{
  // The comparison ignores letter case; an empty authenticate, when the option was not given,
  // matches nothing and gives false.
  return ACE_OS::strcasecmp (authenticate.c_str (), "CLIENT") == 0
         || ACE_OS::strcasecmp (authenticate.c_str (), "SERVER_AND_CLIENT") == 0;
}

bool
SsliopOptions::verifies_peer () const
{
  // SERVER gives true here and false above; "NONE" gives false in both.
  return client_certificate_required ()
         || ACE_OS::strcasecmp (authenticate.c_str (), "SERVER") == 0;
}
}
