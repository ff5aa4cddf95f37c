/*
 * Walks the deployment's listen endpoints in order, turns a broken rule into a finding and marks
 * that endpoint failed in the shared verdicts. An endpoint goes through a chain of tests, from
 * form to protocol, options, factories and addresses, where the first failure ends the chain; the
 * two port tests come last and both run. The second of these builds up a list of the ports held so
 * far, so the result for one endpoint depends on those before it and the order of the walk has to
 * be kept. Host names are looked up only to compare such ports, up to a limit and not at all
 * offline.
 */
#include "check/EndpointChecks.h"

#include <algorithm>
#include <map>

#include "check/Rules.h"
#include "host/HostLookup.h"
#include "host/LocalAddresses.h"
#include "host/PortPrivilege.h"
#include "text/AddressText.h"

namespace tao_args
{

namespace
{
  // Bounds the lookups of one run: at one second given to each, 16 names ask for 16 seconds. Names
  // past the limit are compared as written.
  const size_t most_names_looked_up = 16;

  // The factory that serves each protocol prefix of TAO 2.2.2 but iiop.
  const char *factory_of (const std::string &protocol)
  {
    static const std::map<std::string, const char *> factories = {
      { "uiop", "UIOP_Factory" },   { "shmiop", "SHMIOP_Factory" },
      { "diop", "DIOP_Factory" },   { "sciop", "SCIOP_Factory" },
      { "mcast", "MIOP_Factory" },  { "htiop", "HTIOP_Factory" },
    };
    // The prefix must match in its exact spelling. A null result stands for a prefix the table
    // lacks; iiop is one, but the caller branches on it first.
    auto const at = factories.find (protocol);
    return at == factories.end () ? 0 : at->second;
  }

  // Serves one run: the deployment and the verdicts are borrowed and must outlive it, and the
  // ports gathered are not cleared, so a second run on the same object would find the first one's
  // ports already held.
  class Checker
  {
  public:
    Checker (const Deployment &d, Verdicts &verdicts, bool offline)
      : d_ (d), verdicts_ (verdicts), offline_ (offline)
    {
    }

    std::vector<Finding> run ()
    {
      for (size_t i = 0; i < d_.endpoints.size (); ++i)
        endpoint (i);
      return found_;
    }

  private:
    void add (size_t index, Code code, const std::string &message, const std::string &fix)
    {
      found_.push_back (d_.about (index, code, message, fix));
    }

    void fail (size_t i, Code code, const std::string &message, const std::string &fix)
    {
      // Two indexes are in play: i numbers the endpoint and is what the verdicts use, while
      // v.index numbers its element in the library's vector and is what places the finding.
      // Swapping them would blame another endpoint or element.
      verdicts_.fail (Fact::endpoint, i);
      VectorEndpoint const &v = d_.endpoints[i];
      add (v.index, code,
           "endpoint " + quoted (v.endpoint.text.empty () ? d_.library.vector[v.index]
                                                          : v.endpoint.text)
             + " " + message,
           fix);
    }

    void endpoint (size_t i)
    {
      // An endpoint a failed setting wrote fails with it, told there; one
      // the SSLIOP rule failed is its.
      if (from_failed_setting (d_, verdicts_, d_.endpoints[i].index))
        verdicts_.fail (Fact::endpoint, i);
      // A failed endpoint leaves before the port tests, so it holds no port and cannot make a
      // later one look like a duplicate. The same goes for the early returns below.
      if (verdicts_.failed (Fact::endpoint, i))
        return;
      Endpoint const &e = d_.endpoints[i].endpoint;
      // With a reason but no protocol there is nothing to choose a factory by. This has to come
      // before the protocol branch, which would otherwise report an endpoint of an empty protocol.
      if (!e.why.empty () && e.protocol.empty ())
        return fail (i, Code::bad_endpoint,
                     e.why + ": ORB_init rejects the whole value (BAD_PARAM minor 11, "
                             "\"Invalid endpoint(s) specified\")",
                     "write each endpoint as iiop://HOST:PORT, separate endpoints with ';' "
                     "and addresses with ','");
      if (e.protocol != "iiop")
        {
          const char *factory = factory_of (e.protocol);
          // factory is null for a prefix the table lacks; testing it first keeps std::find from
          // comparing with a null pointer.
          bool const loaded =
            factory && std::find (d_.protocol_factories.begin (), d_.protocol_factories.end (),
                                  factory) != d_.protocol_factories.end ();
          // Its factory may be loaded where a reader stopped.
          if (!loaded && !d_.services_read_whole)
            return;
          if (!loaded)
            return fail (i, Code::unknown_protocol,
                         "is a " + e.protocol + " endpoint, and no factory the service "
                         "configuration loads serves it: the ORB cannot open it (BAD_PARAM "
                         "minor 11, \"no usable transport protocol\")",
                         factory ? std::string ("load ") + factory + ", or listen over iiop"
                                 : "listen over iiop://HOST:PORT");
          // Calls add and not fail: a factory serves the protocol, so the verdict stays as it was
          // and only the finding asks for a look.
          add (d_.endpoints[i].index, Code::not_judged,
               "endpoint " + quoted (e.text) + " is a " + e.protocol
                 + " endpoint, which the tool does not judge",
               "check it by hand");
          return;
        }
      // The protocol is iiop here, so the reason concerns the rest of the endpoint.
      if (!e.why.empty ())
        return fail (i, Code::bad_endpoint, "cannot be read: " + e.why + " (BAD_PARAM)",
                     "correct the endpoint");
      if (!e.unknown_options.empty ())
        return fail (i, Code::unknown_endpoint_option,
                     "has the option " + quoted (e.unknown_options.front ())
                       + " the IIOP acceptor does not know (names are matched in their letter "
                         "case): the ORB cannot open it (BAD_PARAM, \"IIOP endpoint has "
                       + std::to_string (e.unknown_options.size ()) + " unknown options\")",
                     "remove it, or write portspan=, hostname_in_ior= or ssl_port=");
      // Options are separated by '&' alone: a '/' leaves the rest in the
      // host name the object references give clients.
      if (e.hostname_in_ior.find_first_of ("/=") != std::string::npos)
        return fail (i, Code::bad_endpoint,
                     "gives hostname_in_ior=" + quoted (e.hostname_in_ior)
                       + ": the IIOP acceptor separates its options with '&' only, so all of "
                         "it is the host the server's object references name, which its "
                         "clients cannot reach, and the options after the '/' are not applied",
                     "separate the options with '&', as in iiop://HOST:PORT/"
                     "hostname_in_ior=NAME&portspan=N");
      // The presence of the option counts, even with the value 0, since it is the option the IIOP
      // factory does not know. Tested before the next rule, so the finding names this failure and
      // not a port conflict.
      if (d_.ssliop && d_.iiop && e.ssl_port)
        return fail (i, Code::two_factories,
                     "asks for SSL, and the service configuration loads IIOP_Factory beside "
                     "SSLIOP_Factory; the IIOP factory does not know /ssl_port=: the ORB "
                     "cannot open the endpoint (" + two_factories_failure () + ")",
                     "remove -ORBProtocolFactory IIOP_Factory: SSLIOP_Factory serves plain "
                     "IIOP too");
      // Port 0 is passed over: the system then picks a free port, so two factories opening it do
      // not collide. One address with a fixed port is enough to fail the endpoint.
      if (d_.ssliop && d_.iiop
          && std::any_of (e.addresses.begin (), e.addresses.end (),
                          [] (const EndpointAddress &a) { return a.port != 0; }))
        return fail (i, Code::two_factories,
                     "is opened by both IIOP_Factory and SSLIOP_Factory, which the service "
                     "configuration loads side by side: the second fails (BAD_PARAM minor 62, "
                     "address in use)",
                     "remove -ORBProtocolFactory IIOP_Factory: SSLIOP_Factory serves plain "
                     "IIOP too");
      for (auto const &a : e.addresses)
        {
          // The comparison is with the written port; an SSL port that meets one further along a
          // span is left to duplicates.
          if (e.ssl_port && *e.ssl_port != 0 && *e.ssl_port == a.port)
            return fail (i, Code::same_ports,
                         "has the port and the SSL port both " + std::to_string (a.port)
                           + ": the ORB cannot listen twice on one port (BAD_PARAM minor 62)",
                         "choose another SSL port");
          // Only numeric text is tested. An empty host stands for every address and has nothing to
          // compare.
          if (!a.host.empty () && is_numeric_address (a.host) && !is_local_address (a.host))
            return fail (i, Code::not_local,
                         "names " + a.host + ", which is not an address of this host: "
                           + not_local_consequence (),
                         not_local_fix ());
        }
      // A failure in privileged does not stop duplicates, so one endpoint can get a finding from
      // both, and its ports still count against later ones.
      privileged (i);
      duplicates (i);
    }

    void privileged (size_t i)
    {
      Endpoint const &e = d_.endpoints[i].endpoint;
      for (auto const &a : e.addresses)
        for (unsigned port : { a.port, e.ssl_port.value_or (0) })
          {
            // value_or (0) folds a missing SSL port into port 0, which is skipped as the system
            // picks it. With port 443 and no SSL port, only 443 is tested.
            if (port == 0)
              continue;
            Access_Answer const bind = d_.server.user.may_bind (port);
            if (bind.allowed || bind.basis == Access_Basis::not_judged)
              continue;
            unsigned const start = unprivileged_port_start ();
            return fail (i, Code::privileged_port,
                         "listens on port " + std::to_string (port) + ", below "
                           + std::to_string (start)
                           + " (net.ipv4.ip_unprivileged_port_start), which "
                           + d_.server.user_words ()
                           + " may not bind: the ORB, run as it, cannot open the endpoint",
                         "choose a port of " + std::to_string (start)
                           + " or above, or run the check as the server's user");
          }
    }

    // The ports the endpoints hold, taken in the ORB's order: each address
    // of each endpoint takes its port, or with a span the first port of it
    // no endpoint before holds, and its SSL port. An address whose ports
    // are all held fails (BAD_PARAM minor 62, address in use). The one rule
    // of ports held twice, for --check and --probe alike.
    void duplicates (size_t i)
    {
      Endpoint const &e = d_.endpoints[i].endpoint;
      for (auto const &a : e.addresses)
        {
          // Compared in bound form, so that a name and the numeric address it resolves to count as
          // one host.
          std::string const host = bound (a.host);
          if (a.port != 0)
            {
              // With a span of 5000 to 5002 and 5000 already held, first becomes the holder of
              // 5000, the loop stops at 5001 and only 5001 is recorded. Recording the whole span
              // would invent conflicts for later endpoints.
              std::vector<unsigned> const span = e.ports (a);
              const Held *first = 0;
              unsigned free_port = 0;
              for (unsigned port : span)
                {
                  const Held *h = holder (host, port);
                  if (!h)
                    {
                      free_port = port;
                      break;
                    }
                  if (!first)
                    first = h;
                }
              // 0 marks that no port was free. Every port of the span then had a holder, so first
              // is set provided the span has at least one port.
              if (free_port == 0)
                return held_twice (i, a, span, *first);
              held_.push_back (Held{ host, free_port, e.text, a.host, i });
            }
          // The SSL port has no span and is taken for each address. It is tested after the plain
          // port is recorded, so it can meet its own endpoint: with 5000 held, a span of 5000 to
          // 5001 and SSL port 5001, the plain port takes 5001 and the SSL port finds it held.
          if (e.ssl_port && *e.ssl_port != 0)
            {
              unsigned const ssl = *e.ssl_port;
              if (const Held *h = holder (host, ssl))
                return held_twice (i, a, { ssl }, *h);
              held_.push_back (Held{ host, ssl, e.text, a.host, i });
            }
        }
    }

    struct Held
    {
      std::string host;    // bound: numeric, or a name not looked up; empty: every address
      unsigned port;
      std::string text;    // the endpoint
      std::string written; // its host as written
      // Index into d_.endpoints, not into the vector; the holder's origin is reached through that
      // endpoint's own index.
      size_t endpoint;
    };

    // The endpoint holding @a port where @a host overlaps it, or null.
    const Held *holder (const std::string &host, unsigned port) const
    {
      for (auto const &h : held_)
        if (h.port == port && (h.host == host || h.host.empty () || host.empty ()))
          return &h;
      return 0;
    }

    void held_twice (size_t i, const EndpointAddress &a, const std::vector<unsigned> &span,
                     const Held &h)
    {
      std::string const where = a.host.empty () ? "every address" : a.host;
      // The origins are found by vector index. A shared non-zero line counts as one setting only
      // when neither origin is flagged orbext or caller.
      ElementOrigin const &mine = d_.origins[d_.endpoints[i].index];
      ElementOrigin const &theirs = d_.origins[d_.endpoints[h.endpoint].index];
      // Two addresses of one ListenIpAddrs: said of the setting.
      if (h.endpoint != i && mine.line != 0 && mine.line == theirs.line && !mine.orbext
          && !mine.caller && !theirs.orbext && !theirs.caller)
        {
          std::string const bound = h.host.empty () ? std::string ("every address") : h.host;
          // Both spellings are shown only when they differ, as with a name and its numeric
          // address; without them the reader could not see why the two count as one.
          std::string const as = h.written == a.host ? std::string ()
                                                     : " (as " + quoted (h.written) + " and "
                                                         + quoted (a.host) + ")";
          // Marks the verdict here and calls add, since fail would put the endpoint's text in
          // front of a message that speaks of the setting.
          verdicts_.fail (Fact::endpoint, i);
          return add (d_.endpoints[i].index, Code::duplicate_endpoint,
                       "ListenIpAddrs lists " + printable (bound) + " twice" + as
                         + ": the ORB opens the first endpoint and fails on the second, the "
                           "address being in use",
                       "list each address once");
        }
      std::string const in = printable (where);
      // An SSL port arrives as a list of one, so it takes the single-port messages below even when
      // the endpoint has a span.
      if (span.size () > 1)
        return fail (i, Code::duplicate_endpoint,
                     "listens on " + in + " ports " + std::to_string (span.front ()) + " to "
                       + std::to_string (span.back ()) + " (its span), each held by an endpoint "
                       "before it (the first by " + quoted (h.text) + "): the ORB takes the "
                       "first free port of the span and finds none (BAD_PARAM minor 62, address "
                       "in use)",
                     "start the span at a port the other endpoints leave free, or widen it");
      std::string const port = " port " + std::to_string (span.front ());
      if (h.endpoint == i)
        return fail (i, Code::duplicate_endpoint,
                     "names " + in + port + " twice: the ORB opens the first and fails on the "
                       "second (BAD_PARAM minor 62, address in use)",
                     "list each address once");
      fail (i, Code::duplicate_endpoint,
            "listens on " + in + port + ", as " + quoted (h.text)
              + " does before it: the ORB opens both and fails on the second (BAD_PARAM minor "
                "62, address in use)",
            "give each endpoint its own address or port");
    }

    // How ORB_init fails when the IIOP factory meets /ssl_port=: measured,
    // the minor code follows the order of the factories.
    std::string two_factories_failure () const
    {
      // Compares positions in the list. The caller has already tested that both factories are
      // there, so neither search is expected to reach the end.
      auto const &f = d_.protocol_factories;
      auto const iiop = std::find (f.begin (), f.end (), "IIOP_Factory");
      auto const ssliop = std::find (f.begin (), f.end (), "SSLIOP_Factory");
      return iiop < ssliop
               ? "BAD_PARAM minor 0, \"IIOP endpoint has 1 unknown options\", \"unspecified "
                 "errno\""
               : "BAD_PARAM minor 14, \"IIOP endpoint has 1 unknown options\", ENOTSUP";
    }

    // The address the ORB binds for @a host: a name's first address, looked
    // up once (not offline); the text itself otherwise.
    std::string bound (const std::string &host)
    {
      // Offline, a name clashes only with the same spelling or with an empty host, not with its
      // own numeric address.
      if (host.empty () || is_numeric_address (host) || offline_)
        return host;
      auto const known = looked_up_.find (host);
      if (known != looked_up_.end ())
        return known->second;
      // A hostile list's names are not looked up one by one.
      if (looked_up_.size () >= most_names_looked_up)
        return host;
      Lookup const l = look_up (host, 0, ACE_Time_Value (1));
      // front relies on a FOUND result bringing at least one address. A failed lookup is cached
      // too, with the name as its own address, so it is not tried again for the next endpoint.
      std::string const address =
        l.result == LookupResult::FOUND ? numeric (l.addresses.front ()) : host;
      looked_up_[host] = address;
      return address;
    }

    const Deployment &d_;
    Verdicts &verdicts_;
    bool offline_;
    std::map<std::string, std::string> looked_up_;
    std::vector<Finding> found_;
    std::vector<Held> held_;
  };
}

std::vector<Finding>
check_endpoints (const Deployment &d, Verdicts &verdicts, bool offline)
{
  return Checker (d, verdicts, offline).run ();
}
}
