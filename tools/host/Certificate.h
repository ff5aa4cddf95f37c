// Certificates and keys as TAO's SSLIOP factory loads them, read with
// OpenSSL for the checks and the TLS probe. Only in builds with TLS.
#ifndef ZOLM_CERTIFICATE_H
#define ZOLM_CERTIFICATE_H

#include <memory>
#include <string>
#include <vector>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "Owned.h"

namespace tao_args
{

using Owned_X509 = Owned_Ssl<X509, ::X509_free>;
using Owned_Key = Owned_Ssl<EVP_PKEY, ::EVP_PKEY_free>;
inline void free_bio (BIO *b) { ::BIO_free (b); }
using Owned_Bio = Owned_Ssl<BIO, free_bio>;
inline void free_infos (STACK_OF (X509_INFO) *s) { sk_X509_INFO_pop_free (s, ::X509_INFO_free); }

/// What a person needs of a certificate; peer text escaped.
struct CertificateFacts
{
  std::string subject, issuer;    ///< one line each, RFC 2253, escaped
  std::string not_before, not_after; ///< "2027-01-31 12:00:00 UTC"
  bool expired = false;
  bool not_yet_valid = false;
  long long seconds_left = 0;     ///< until not_after, from now
};

CertificateFacts certificate_facts (X509 *certificate);

/// A certificate file read in @a format ("PEM" or "ASN1", any letter case).
struct LoadedCertificate
{
  Owned_X509 certificate; ///< null: @a why says why
  std::string why;
  CertificateFacts facts;
};
LoadedCertificate load_certificate (const std::string &path, const std::string &format);

/// A private key file; never asks for a pass phrase.
struct LoadedKey
{
  Owned_Key key;          ///< null: @a why says why
  bool encrypted = false;        ///< it needs a pass phrase
  std::string why;
};
LoadedKey load_private_key (const std::string &path, const std::string &format);

/// OpenSSL's reasons in its error queue, which is emptied, joined by "; ":
/// fixed text of the library, not of a peer. @a ssl_reasons, when given,
/// gets the reason codes (SSL_R_*) of the TLS layer's errors, in order:
/// what the tool judges by, the text being only shown.
std::string openssl_reasons (std::vector<int> *ssl_reasons = 0);

/// Whether @a key is the private key of @a certificate.
bool key_matches (X509 *certificate, EVP_PKEY *key);

/// Adds the certificates and CRLs of the CA file @a path to @a store, read
/// as every deployment file is (bounded, a staged candidate in its place);
/// false when none could be added, with @a why when the file was not read.
bool load_ca_file (X509_STORE *store, const std::string &path, std::string &why);

/// Verifies @a certificate against the CAs of @a ca_file and @a ca_path
/// (either may be empty): empty when it verifies, else OpenSSL's reason.
/// @a loaded is false when the CA locations themselves cannot be read.
std::string verify_certificate (X509 *certificate, const std::string &ca_file,
                                const std::string &ca_path, bool &loaded);

}

#endif
