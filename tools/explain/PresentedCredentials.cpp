#include "PresentedCredentials.h"

#include "PrintableText.h"

std::string
presented_credentials (const ServiceConfig &config)
{
  std::string const &path = config.path;
  SsliopOptions const o = config.ssliop ();
  if (!o.present)
    return std::string ();
  std::string const where = printable (path) + ":" + std::to_string (o.line);
  if (o.certificate.empty ())
    return "the server presents no certificate: the SSLIOP factory at " + where
           + " names none (-SSLCertificate)";
  return "the server presents the certificate \"" + printable (o.certificate) + "\" ("
         + printable (o.certificate_format) + ") with the private key "
         + (o.key.empty () ? std::string ("(none given: -SSLPrivateKey)")
                           : "\"" + printable (o.key) + "\" (" + printable (o.key_format) + ")")
         + ", as the SSLIOP factory at " + where + " names them";
}
