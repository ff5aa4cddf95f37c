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
}
