/*
 * Loads certificates and private keys through OpenSSL, reduces certificates to printable facts,
 * and checks them against a key or a set of CAs. The loaders and the CA reader share open(), which
 * puts a file's bounded contents behind a memory BIO. Failure text comes from openssl_reasons(),
 * which drains OpenSSL's per-thread error queue; the queue is therefore cleared around calls, so
 * that one call's errors do not turn up in another's message.
 */
#include "host/Certificate.h"

// Only where ACE's TLS layer and OpenSSL are there.
#if defined(ZOLM_HAVE_TLS)

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "ace/OS_NS_stdio.h"
#include "ace/OS_NS_strings.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include "host/InputFile.h"
#include "Owned.h"
#include "text/PrintableText.h"

namespace tao_args
{

namespace
{
  // Prints the name into a memory BIO. XN_FLAG_RFC2253 alone would write each byte above 127 as a
  // hex escape ("ü" as \C3\BC); with ASN1_STRFLGS_ESC_MSB taken out the UTF-8 bytes come through,
  // and printable() does the escaping.
  std::string name_text (X509_NAME *name)
  {
    Owned_Bio bio (::BIO_new (::BIO_s_mem ()));
    if (!bio)
      return std::string ();
    ::X509_NAME_print_ex (bio.get (), name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    char *data = 0;
    // data points into the BIO's own buffer and has no terminating null, so it is copied by length
    // while bio still lives.
    long const size = BIO_get_mem_data (bio.get (), &data);
    std::string text (data, size > 0 ? static_cast<size_t> (size) : 0);
    return printable (text);
  }

  // Fills out only when it succeeds; the fallback text is returned without formatting it.
  std::string time_text (const ASN1_TIME *t, std::tm &out)
  {
    if (::ASN1_TIME_to_tm (t, &out) != 1)
      return "(unreadable)";
    // The format yields 23 characters and a null, well within 40.
    char text[40];
    std::strftime (text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &out);
    return text;
  }

  // Negative for a time gone by: the null start means now, and days and seconds carry the same
  // sign, so -1 day and -3600 seconds give -90000. An unreadable time gives 0, which
  // certificate_facts() counts as expired but not as not yet valid.
  long long seconds_from_now (const ASN1_TIME *t)
  {
    int days = 0, seconds = 0;
    if (::ASN1_TIME_diff (&days, &seconds, 0, t) != 1)
      return 0;
    return static_cast<long long> (days) * 86400 + seconds;
  }

  bool asn1 (const std::string &format)
  {
    return ACE_OS::strcasecmp (format.c_str (), "ASN1") == 0;
  }

  bool pem (const std::string &format)
  {
    return ACE_OS::strcasecmp (format.c_str (), "PEM") == 0;
  }


  // OpenSSL calls this only when the PEM key is encrypted, so the flag tells that case from a
  // malformed file. Returning -1 fails the read; with no callback at all OpenSSL would prompt on
  // the terminal.
  extern "C" int refuse_pass_phrase (char *, int, int, void *flag)
  {
    *static_cast<bool *> (flag) = true;
    return -1;
  }

  // The file's bytes in memory, read as every deployment file is: its
  // kind looked at first, its size bounded. Null with @a why on failure.
  Owned_Bio open (const std::string &path, std::string &bytes, std::string &why)
  {
    File_Read in = read_input (path, credential_file_limit);
    if (!in.ok)
      {
        why = read_failure (in, credential_file_limit);
        return Owned_Bio ();
      }
    bytes.swap (in.bytes);
    // BIO_new_mem_buf does not copy: the BIO reads straight from bytes, so the caller's string
    // must outlive it unchanged. Callers declare the string before the BIO, which destroys them in
    // the right order. The size fits an int because the read is bounded at 4 MiB.
    Owned_Bio bio (::BIO_new_mem_buf (bytes.data (), static_cast<int> (bytes.size ())));
    if (!bio)
      why = "out of memory";
    return bio;
  }
}

CertificateFacts
certificate_facts (X509 *c)
{
  CertificateFacts f;
  f.subject = name_text (::X509_get_subject_name (c));
  f.issuer = name_text (::X509_get_issuer_name (c));
  std::tm tm {};
  f.not_before = time_text (X509_get0_notBefore (c), tm);
  f.not_after = time_text (X509_get0_notAfter (c), tm);
  f.not_yet_valid = seconds_from_now (X509_get0_notBefore (c)) > 0;
  f.seconds_left = seconds_from_now (X509_get0_notAfter (c));
  // A certificate exactly at its end counts as expired; one with a day to go has seconds_left
  // 86400.
  f.expired = f.seconds_left <= 0;
  return f;
}

LoadedCertificate
load_certificate (const std::string &path, const std::string &format)
{
  LoadedCertificate l;
  std::string bytes;
  Owned_Bio in = open (path, bytes, l.why);
  if (!in)
    return l;
  ::ERR_clear_error ();
  // A format that is neither PEM nor ASN1 parses nothing and takes the failure path below.
  Owned_X509 c (pem (format) ? ::PEM_read_bio_X509 (in.get (), 0, 0, 0)
                : asn1 (format) ? ::d2i_X509_bio (in.get (), 0) : 0);
  if (!c)
    {
      std::string const r = openssl_reasons ();
      l.why = "not a " + std::string (asn1 (format) ? "DER (ASN1)" : "PEM")
              + " certificate" + (r.empty () ? "" : " (OpenSSL: " + r + ")");
      return l;
    }
  // Read the facts before the move, which leaves c null.
  l.facts = certificate_facts (c.get ());
  l.certificate = std::move (c);
  return l;
}

LoadedKey
load_private_key (const std::string &path, const std::string &format)
{
  LoadedKey l;
  std::string bytes;
  Owned_Bio in = open (path, bytes, l.why);
  if (!in)
    return l;
  ::ERR_clear_error ();
  // Set only through the PEM callback; the DER reader takes none, so encrypted stays false for a
  // DER key.
  bool asked = false;
  Owned_Key k (pem (format) ? ::PEM_read_bio_PrivateKey (in.get (), 0, refuse_pass_phrase, &asked)
               : asn1 (format) ? ::d2i_PrivateKey_bio (in.get (), 0) : 0);
  if (!k)
    {
      // Fetched even when the pass phrase explains the failure, since this also empties the queue.
      std::string const r = openssl_reasons ();
      l.encrypted = asked;
      l.why = asked ? "the key is encrypted with a pass phrase"
                    : "not a " + std::string (asn1 (format) ? "DER (ASN1)" : "PEM")
                        + " private key" + (r.empty () ? "" : " (OpenSSL: " + r + ")");
      return l;
    }
  l.key = std::move (k);
  return l;
}

bool
key_matches (X509 *certificate, EVP_PKEY *key)
{
  // A mismatch leaves errors in OpenSSL's queue; they are dropped so that the next
  // openssl_reasons() does not report them.
  bool const same = ::X509_check_private_key (certificate, key) == 1;
  ::ERR_clear_error ();
  return same;
}

std::string
openssl_reasons (std::vector<int> *ssl_reasons)
{
  std::string all;
  // Takes the oldest error first and removes it, until the queue gives 0.
  while (unsigned long const e = ::ERR_get_error ())
    {
      // Codes are collected before the filters below, so a reason shown once in the text may stand
      // here several times.
      if (ssl_reasons && ERR_GET_LIB (e) == ERR_LIB_SSL)
        ssl_reasons->push_back (ERR_GET_REASON (e));
      const char *r = ::ERR_reason_error_string (e);
      // A system error carries an errno as its reason, hence strerror; a reason OpenSSL has no
      // text for is shown by number.
      std::string const reason = ERR_GET_LIB (e) == ERR_LIB_SYS ? std::strerror (ERR_GET_REASON (e))
                                 : r ? r : "error " + std::to_string (ERR_GET_REASON (e));
      // OpenSSL's "system lib" only says that the errno before it tells.
      if (ERR_GET_LIB (e) != ERR_LIB_SYS && ERR_GET_REASON (e) == ERR_R_SYS_LIB)
        continue;
      // Substring search: a reason already contained in the text is not added again.
      if (all.find (reason) == std::string::npos)
        all += (all.empty () ? "" : "; ") + reason;
    }
  return all;
}

// The CA file's certificates and CRLs, as X509_STORE_load_file takes
// them, from bytes read the bounded way.
bool load_ca_file (X509_STORE *store, const std::string &path, std::string &why)
{
  std::string bytes;
  Owned_Bio in = open (path, bytes, why);
  if (!in)
    return false;
  // The store takes its own reference to whatever is added, so freeing this list on return leaves
  // the store intact.
  Owned_Ssl<STACK_OF (X509_INFO), free_infos> infos (
    ::PEM_X509_INFO_read_bio (in.get (), 0, 0, 0));
  if (!infos)
    return false;
  int added = 0;
  for (int i = 0; i < sk_X509_INFO_num (infos.get ()); ++i)
    {
      X509_INFO *info = sk_X509_INFO_value (infos.get (), i);
      // An entry may hold a certificate, a CRL, both or neither; one successful addition is enough
      // for the file to count as loaded.
      if (info->x509 && ::X509_STORE_add_cert (store, info->x509) == 1)
        ++added;
      if (info->crl && ::X509_STORE_add_crl (store, info->crl) == 1)
        ++added;
    }
  return added > 0;
}

// The result is read together with loaded: false means the CA locations failed and the text says
// why; true with an empty string means verified; true with text means the verification did not
// succeed.
std::string
verify_certificate (X509 *certificate, const std::string &ca_file, const std::string &ca_path,
                    bool &loaded)
{
  loaded = false;
  Owned_Ssl<X509_STORE, ::X509_STORE_free> store (::X509_STORE_new ());
  ::ERR_clear_error ();
  if (!store)
    return openssl_reasons ();
  std::string why;
  if (!ca_file.empty () && !load_ca_file (store.get (), ca_file, why))
    {
      std::string const reasons = openssl_reasons ();
      // The file's own read failure comes first, then OpenSSL's reasons, then a fixed text for a
      // file that was read but gave nothing to add.
      return !why.empty () ? why : !reasons.empty () ? reasons : "no PEM certificate in it";
    }
  if (!ca_path.empty () && ::X509_STORE_load_path (store.get (), ca_path.c_str ()) != 1)
    return openssl_reasons ();
  loaded = true;
  Owned_Ssl<X509_STORE_CTX, ::X509_STORE_CTX_free> ctx (::X509_STORE_CTX_new ());
  // No extra chain is passed, so intermediate certificates must come from the CA file or directory
  // too.
  if (!ctx || ::X509_STORE_CTX_init (ctx.get (), store.get (), certificate, 0) != 1)
    return openssl_reasons ();
  if (::X509_verify_cert (ctx.get ()) == 1)
    return std::string ();
  ::ERR_clear_error ();
  // The verdict is kept in the context, not in the error queue, so clearing the queue loses
  // nothing.
  return ::X509_verify_cert_error_string (::X509_STORE_CTX_get_error (ctx.get ()));
}

}

#endif
