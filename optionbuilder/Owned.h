// Owners of what C libraries hand out: a FILE * closed, an OpenSSL object
// freed, once, on every path out of the code that holds them. Internal:
// not installed; the library and zolm-tao-args share them.
#ifndef ZOLM_OWNED_H
#define ZOLM_OWNED_H

#include <cstdio>
#include <memory>

/// Closes its FILE * when it goes.
struct File_Closer
{
  void operator() (FILE *f) const
  {
    if (f)
      std::fclose (f);
  }
};
using Owned_File = std::unique_ptr<FILE, File_Closer>;

/// An object of type T freed with Free: Owned_Ssl<X509, X509_free>.
template <class T, void (*Free) (T *)>
struct Ssl_Freer
{
  void operator() (T *p) const
  {
    if (p)
      Free (p);
  }
};
template <class T, void (*Free) (T *)>
using Owned_Ssl = std::unique_ptr<T, Ssl_Freer<T, Free>>;

#endif
