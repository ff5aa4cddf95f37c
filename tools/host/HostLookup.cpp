/*
 * Resolves host names to IPv4 and IPv6 addresses within a time limit, and formats addresses and
 * times for messages. The system resolver blocks, so look_up() runs resolve() on a detached thread
 * and waits on a condition variable; numeric addresses skip the thread. Both sides own the shared
 * Pending, so it lives until the later of them is finished.
 */
#include "host/HostLookup.h"

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "ace/OS_NS_arpa_inet.h"
#include "ace/OS_NS_errno.h"
#include "ace/OS_NS_netdb.h"

namespace tao_args
{

namespace
{
  // Shared with the lookup thread, which may outlive the caller's wait.
  struct Pending
  {
    std::mutex lock;
    std::condition_variable done_signal;
    // Set under the lock, after answer, so a waiter that sees it true finds the answer complete.
    bool done = false;
    Lookup answer;
  };

  // Asks for each family in turn. One family failing is no failure: the first error is kept and
  // reported only when neither gave an address.
  Lookup resolve (const std::string &host, unsigned short port)
  {
    Lookup answer;
    int error = 0;
    for (int family : { AF_INET, AF_INET6 })
      {
        ACE_INET_Addr found;
        if (found.set (port, host.c_str (), 1, family) != 0)
          {
            // ACE leaves getaddrinfo's own code in errno.
            if (error == 0)
              error = errno;
            continue;
          }
        found.reset ();
        do
#if defined (ACE_HAS_IPV6)
          // The IPv6 lookup gives the IPv4 addresses again, mapped.
          if (family == AF_INET || !found.is_ipv4_mapped_ipv6 ())
#endif
            // From the socket address alone: a copy would start over at the first.
            answer.addresses.emplace_back (static_cast<const sockaddr_in *> (found.get_addr ()),
                                           found.get_size ());
        while (found.next ());
      }
    if (!answer.addresses.empty ())
      answer.result = LookupResult::FOUND;
    else
      answer.why = ACE_OS::gai_strerror (error);
    return answer;
  }

  // The 16 bytes hold the larger result, an IPv6 address.
  bool is_numeric (const std::string &host)
  {
    unsigned char buffer[16];
    return ACE_OS::inet_pton (AF_INET, host.c_str (), buffer) == 1
           || ACE_OS::inet_pton (AF_INET6, host.c_str (), buffer) == 1;
  }
}

Lookup
look_up (const std::string &host, unsigned short port, const ACE_Time_Value &limit)
{
  if (host.empty ())
    {
      Lookup none;
      none.why = "no host name";
      return none;
    }
  if (is_numeric (host))
    return resolve (host, port);

  auto pending = std::make_shared<Pending> ();
  // Everything is captured by value, since the caller's arguments may be gone before the lookup
  // ends.
  std::thread ([pending, host, port] {
    Lookup answer = resolve (host, port);
    std::lock_guard<std::mutex> hold (pending->lock);
    pending->answer = std::move (answer);
    pending->done = true;
    pending->done_signal.notify_all ();
  }).detach ();

  std::unique_lock<std::mutex> hold (pending->lock);
  // In microseconds: 2 s and 500000 us give 2500000.
  auto const wait = std::chrono::microseconds (limit.sec () * 1000000LL + limit.usec ());
  // The predicate covers an answer that came before the wait began, as well as spurious wakeups.
  if (!pending->done_signal.wait_for (hold, wait, [&pending] { return pending->done; }))
    {
      Lookup late;
      late.result = LookupResult::TIMED_OUT;
      return late;
    }
  return pending->answer;
}

std::string
numeric (const ACE_INET_Addr &address)
{
  char text[64] = { 0 };
  if (address.get_host_addr (text, sizeof text) == 0)
    return std::string ();
  return text;
}

std::string
with_port (const std::string &host, unsigned port)
{
  // Only an IPv6 address holds a colon: "::1" with port 80 becomes "[::1]:80".
  bool const ipv6 = host.find (':') != std::string::npos;
  return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string (port);
}

std::string
seconds_text (const ACE_Time_Value &seconds)
{
  char text[32];
  // %g drops trailing zeros: 0 s and 500000 us print as "0.5 s".
  std::snprintf (text, sizeof text, "%g s", static_cast<double> (seconds.sec ())
                                              + static_cast<double> (seconds.usec ()) / 1e6);
  return text;
}
}
