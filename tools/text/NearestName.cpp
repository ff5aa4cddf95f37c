/*
 * Matches a word against a list of known names, letter case aside, first by edit distance and then
 * as an abbreviation. meant () takes the first name close enough, so the order of the list settles
 * a tie. The abbreviation steps of meant_or_shortened () run only when that fails, and give up
 * when several names fit. An empty string means no suggestion.
 */
#include "text/NearestName.h"

#include <algorithm>
#include <cctype>

#include "SettingsTable.h"

namespace tao_args
{

namespace
{
  size_t distance (const std::string &a, const std::string &b)
  {
    std::vector<size_t> row (b.size () + 1);
    for (size_t j = 0; j <= b.size (); ++j)
      row[j] = j;
    for (size_t i = 1; i <= a.size (); ++i)
      {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size (); ++j)
          {
            // Saved before it is overwritten: this cell of the previous row is the next column's
            // diagonal.
            size_t const up = row[j];
            row[j] = std::min ({ row[j] + 1, row[j - 1] + 1,
                                 diagonal + (a[i - 1] == b[j - 1] ? 0 : 1) });
            diagonal = up;
          }
      }
    return row[b.size ()];
  }
}

std::string
meant (const std::string &name, const std::vector<std::string> &names)
{
  for (auto const &n : names)
    if (distance (zolm::lower_case (n), zolm::lower_case (name)) <= 2)
      return n;
  return std::string ();
}

std::string
meant_or_shortened (const std::string &name, const std::vector<std::string> &names, size_t fixed)
{
  std::string const close = meant (name, names);
  if (!close.empty ())
    return close;
  std::string const written = zolm::lower_case (name);
  // With no letter past the fixed ones, every longer name sharing them would fit.
  if (written.size () <= fixed)
    return std::string ();
  // A name it begins is meant before one it skips letters of.
  std::string begun;
  size_t begins = 0;
  for (auto const &n : names)
    if (zolm::lower_case (n).compare (0, written.size (), written) == 0)
      {
        begun = n;
        ++begins;
      }
  if (begins > 0)
    return begins == 1 ? begun : std::string ();
  std::string found;
  for (auto const &n : names)
    {
      std::string const full = zolm::lower_case (n);
      if (full.size () <= written.size () || full.compare (0, fixed, written, 0, fixed) != 0)
        continue;
      // Each letter takes its earliest place after the last one, which leaves the most room for
      // the rest: with fixed 4, "-sslprivkey" passes "v" at 7 and finds "k" at 11 in
      // "-sslprivatekey".
      size_t at = fixed;
      for (size_t i = fixed; i < written.size () && at != std::string::npos; ++i)
        {
          at = full.find (written[i], at);
          if (at != std::string::npos)
            ++at;
        }
      if (at == std::string::npos)
        continue;
      // Two names it could shorten: neither is named.
      if (!found.empty ())
        return std::string ();
      found = n;
    }
  return found;
}
}
