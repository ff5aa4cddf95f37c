// A Naming Service on loopback for the probe: certificates made here and
// a responder that answers each GIOP LocateRequest with OBJECT_HERE,
// inside TLS or over plain TCP.
#ifndef ZOLM_NAMING_RESPONDER_H
#define ZOLM_NAMING_RESPONDER_H

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "ace/INET_Addr.h"
#include "ace/SOCK_Acceptor.h"
#include "ace/SOCK_Stream.h"

namespace zolm_test
{
  const long day = 86400;

  /// A key and a certificate valid from @a from to @a to seconds from now,
  /// signed by @a ca (self-signed when null), written as PEM files NAME.pem
  /// and NAME.key in @a dir.
  struct Credential
  {
    std::shared_ptr<EVP_PKEY> key;
    std::shared_ptr<X509> cert;
    std::string cert_file, key_file;

    Credential (const std::string &dir, const std::string &name, const Credential *ca = 0,
                long from = -day, long to = 100 * day)
      : key (EVP_EC_gen ("P-256"), EVP_PKEY_free), cert (X509_new (), X509_free)
    {
      X509 *c = cert.get ();
      X509_set_version (c, 2);
      ASN1_INTEGER_set (X509_get_serialNumber (c), static_cast<long> (std::hash<std::string> () (name) & 0xffffff));
      X509_gmtime_adj (X509_getm_notBefore (c), from);
      X509_gmtime_adj (X509_getm_notAfter (c), to);
      X509_NAME_add_entry_by_txt (X509_get_subject_name (c), "CN", MBSTRING_ASC,
                                  reinterpret_cast<const unsigned char *> (name.c_str ()), -1, -1, 0);
      X509_set_issuer_name (c, ca ? X509_get_subject_name (ca->cert.get ()) : X509_get_subject_name (c));
      X509_set_pubkey (c, key.get ());
      if (!ca)
        {
          X509_EXTENSION *basic = X509V3_EXT_conf_nid (0, 0, NID_basic_constraints,
                                                       const_cast<char *> ("critical,CA:TRUE"));
          X509_add_ext (c, basic, -1);
          X509_EXTENSION_free (basic);
        }
      X509_sign (c, ca ? ca->key.get () : key.get (), EVP_sha256 ());
      cert_file = dir + "/" + name + ".pem";
      key_file = dir + "/" + name + ".key";
      FILE *f = std::fopen (cert_file.c_str (), "w");
      PEM_write_X509 (f, c);
      std::fclose (f);
      f = std::fopen (key_file.c_str (), "w");
      PEM_write_PrivateKey (f, key.get (), 0, 0, 0, 0, 0);
      std::fclose (f);
    }
  };

  /// 127.0.0.1 on a port the system picks.
  inline ACE_INET_Addr any_loopback_port ()
  {
    return ACE_INET_Addr (static_cast<u_short> (0), "127.0.0.1");
  }

  /// A server on loopback that answers each GIOP LocateRequest with
  /// OBJECT_HERE until it goes out of scope. With credentials it is a TLS
  /// server (@a client_certificate: it asks for one and needs it); without,
  /// it answers over plain TCP. It listens at @a where; ok() says whether
  /// that address could be bound.
  class NamingResponder
  {
  public:
    NamingResponder (const Credential &own, const Credential &ca, bool client_certificate,
                     const ACE_INET_Addr &where = any_loopback_port ())
      : context_ (SSL_CTX_new (TLS_server_method ()))
    {
      SSL_CTX_use_certificate (context_, own.cert.get ());
      SSL_CTX_use_PrivateKey (context_, own.key.get ());
      X509_STORE_add_cert (SSL_CTX_get_cert_store (context_), ca.cert.get ());
      if (client_certificate)
        SSL_CTX_set_verify (context_, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, 0);
      listen (where);
    }
    explicit NamingResponder (const ACE_INET_Addr &where = any_loopback_port ()) { listen (where); }
    ~NamingResponder ()
    {
      stop_ = true;
      thread_.join ();
      acceptor_.close ();
      if (context_)
        SSL_CTX_free (context_);
    }
    NamingResponder (const NamingResponder &) = delete;
    NamingResponder &operator= (const NamingResponder &) = delete;

    unsigned port () const { return port_; }
    bool ok () const { return port_ != 0; }

  private:
    void listen (const ACE_INET_Addr &where)
    {
      // A fixed port is taken again at once after an earlier run's close.
      if (acceptor_.open (where, where.get_port_number () != 0) != 0)
        {
          thread_ = std::thread ([] {});
          return;
        }
      ACE_INET_Addr bound;
      acceptor_.get_local_addr (bound);
      port_ = bound.get_port_number ();
      thread_ = std::thread ([this] { serve (); });
    }

    void serve ()
    {
      // GIOP 1.2 LocateReply, little-endian: request 1, OBJECT_HERE.
      const char reply[] = { 'G', 'I', 'O', 'P', 1, 2, 1, 4, 8, 0, 0, 0,
                             1, 0, 0, 0, 1, 0, 0, 0 };
      while (!stop_)
        {
          ACE_SOCK_Stream peer;
          ACE_Time_Value wait (0, 50000);
          if (acceptor_.accept (peer, 0, &wait) != 0)
            continue;
          char request[256];
          if (!context_)
            {
              // The header, then the body of the size it gives.
              ACE_Time_Value patience (2);
              if (peer.recv_n (request, 12, &patience) == 12)
                {
                  bool const little = request[6] & 1;
                  size_t size = 0;
                  for (int i = 0; i < 4; ++i)
                    size = size << 8 | static_cast<unsigned char> (request[little ? 11 - i : 8 + i]);
                  if (size <= sizeof request - 12
                      && peer.recv_n (request + 12, size, &patience) == static_cast<ssize_t> (size))
                    peer.send_n (reply, sizeof reply);
                }
              peer.close ();
              continue;
            }
          SSL *ssl = SSL_new (context_);
          // A SOCKET on Windows, a descriptor elsewhere: OpenSSL takes it as an int.
          SSL_set_fd (ssl, (int) (intptr_t) peer.get_handle ());
          if (SSL_accept (ssl) == 1 && SSL_read (ssl, request, 12) == 12)
            {
              SSL_read (ssl, request + 12, sizeof request - 12);
              SSL_write (ssl, reply, sizeof reply);
            }
          SSL_free (ssl);
          peer.close ();
        }
    }

    SSL_CTX *context_ = 0;
    ACE_SOCK_Acceptor acceptor_;
    unsigned port_ = 0;
    std::atomic<bool> stop_{ false };
    std::thread thread_;
  };
}

#endif
