// Runs the fuzz target once on each file named, as an ordinary program: the
// saved crash inputs and the seeds are replayed as a test in every build.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerInitialize (int *, char ***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t *, size_t);

int
main (int argc, char *argv[])
{
  LLVMFuzzerInitialize (&argc, &argv);
  for (int i = 1; i < argc; ++i)
    {
      std::ifstream in (argv[i], std::ios::binary);
      if (!in)
        {
          std::fprintf (stderr, "replay: cannot read %s\n", argv[i]);
          return 1;
        }
      std::string const bytes ((std::istreambuf_iterator<char> (in)), {});
      LLVMFuzzerTestOneInput (reinterpret_cast<const uint8_t *> (bytes.data ()),
                              bytes.size ());
    }
  std::printf ("replayed %d inputs\n", argc - 1);
  return 0;
}
