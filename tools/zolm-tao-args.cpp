// zolm-tao-args: prints the ORB argument vector that Zolm_Tao_Cfg gives a
// server for a settings file, one element per line.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "Zolm_Tao_Cfg.h"

namespace
{
  const char usage[] =
    "usage: zolm-tao-args [-c FILE] [-p PORT] [-s SVCCONF] [--ssl-port N]"
    " [--] [ARG...]\n";

  const char help[] =
    "Prints the ORB arguments a server gets from its settings file and the\n"
    "environment (ZOLM_CONFIG_PATH, ZOLM_ROOT), one element per line.\n"
    "\n"
    "  -c FILE        settings file (default: $ZOLM_ROOT/etc/conf/tao.cfg)\n"
    "  -p PORT        listen port (default: none; with --ssl-port: 0)\n"
    "  -s SVCCONF     service configuration file below ZOLM_CONFIG_PATH\n"
    "  --ssl-port N   use the secure entry, listening for SSL on port N\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "  ARG...         the server's own arguments, placed first\n"
    "\n"
    "Exit status: 0 the vector was printed, 1 the library gave no vector,\n"
    "2 usage error.\n";

  int usage_error (const std::string &message)
  {
    std::cerr << "zolm-tao-args: " << message << " (see --help)\n";
    return 2;
  }

  bool whole_number (const char *text, int &value)
  {
    if (*text == '\0')
      return false;
    char *end = 0;
    errno = 0;
    long const number = std::strtol (text, &end, 10);
    if (*end != '\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX)
      return false;
    value = static_cast<int> (number);
    return true;
  }
}

int
main (int argc, char *argv[])
{
  const char *cfg_file = 0;
  const char *port = 0;
  const char *ssl_port = 0;
  std::string svc_conf;
  std::vector<char *> caller_args;

  int i = 1;
  for (; i < argc; ++i)
    {
      std::string const arg = argv[i];
      if (arg == "--help")
        {
          std::cout << usage << "\n" << help;
          return 0;
        }
      if (arg == "--version")
        {
          std::cout << "zolm-tao-args " ZOLM_VERSION "\n";
          return 0;
        }
      if (arg == "--")
        {
          ++i;
          break;
        }
      bool const takes_value = arg == "-c" || arg == "-p" || arg == "-s"
                               || arg == "--ssl-port";
      if (!takes_value)
        {
          if (arg.size () > 1 && arg[0] == '-')
            return usage_error ("unknown option '" + arg + "'");
          break;
        }
      if (i + 1 >= argc)
        return usage_error ("option '" + arg + "' needs a value");
      const char *value = argv[++i];
      if (arg == "-c")
        cfg_file = value;
      else if (arg == "-p")
        port = value;
      else if (arg == "-s")
        svc_conf = value;
      else
        ssl_port = value;
    }
  for (; i < argc; ++i)
    caller_args.push_back (argv[i]);
  caller_args.push_back (0);

  int port_number = 0;
  int ssl_port_number = 0;
  if (ssl_port != 0)
    {
      if (port != 0 && !whole_number (port, port_number))
        return usage_error (std::string ("-p needs a whole number, not '")
                            + port + "'");
      if (!whole_number (ssl_port, ssl_port_number))
        return usage_error (std::string ("--ssl-port needs a whole number, not '")
                            + ssl_port + "'");
    }

  Zolm_Tao_Cfg cfg (cfg_file);
  char **args = caller_args.size () > 1 ? caller_args.data () : 0;
  ACE_ARGV *result =
    ssl_port != 0
      ? cfg.TAO_init (args, port_number, svc_conf, ssl_port_number)
      : cfg.TAO_init (args, port, svc_conf);
  if (result == 0)
    {
      std::cerr << "zolm-tao-args: no ORB arguments: check the settings file "
                << (cfg_file ? cfg_file : "$ZOLM_ROOT/etc/conf/tao.cfg")
                << " and that ZOLM_CONFIG_PATH and ZOLM_ROOT are set\n";
      return 1;
    }
  for (int n = 0; n < result->argc (); ++n)
    std::cout << result->argv ()[n] << '\n';
  delete result;
  return 0;
}
