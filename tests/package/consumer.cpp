// Prints the plain vector for the settings file named first.
#include <iostream>

#include <Zolm_Tao_Cfg.h>

int main (int argc, char *argv[])
{
  if (argc < 2)
    return 2;
  Zolm_Tao_Cfg cfg (argv[1]);
  ACE_ARGV *result = cfg.TAO_init (argv + 2, "9100", "");
  if (result == 0)
    return 1;
  for (int i = 0; i < result->argc (); ++i)
    std::cout << result->argv ()[i] << '\n';
  delete result;
  return 0;
}
