// The settings file as the library's scanner of misread lines reads it:
// where each entry stands and what the importer would make of each line.
#ifndef ZOLM_SETTINGS_FILE_H
#define ZOLM_SETTINGS_FILE_H

#include <string>
#include <vector>

#include "text/Finding.h"
#include "MisreadLines.h"
#include "SettingsTable.h"

namespace tao_args
{

/// A value line and a section header, as the library's reader reads them.
using SettingsEntry = zolm::Read_Entry;
using SettingsSection = zolm::Read_Section;

/// What a settings file holds, and what keeps the library from loading it.
struct SettingsFile
{
  std::string path;      ///< as given, "standard input" for "-": what messages name
  bool readable = false;
  std::string bytes;     ///< what was read, once: the library loads these same bytes
  std::vector<SettingsSection> sections;
  std::vector<SettingsEntry> entries;
  /// Problems of form: the file unreadable, lines the importer rejects or
  /// misreads, too many entries.
  std::vector<Finding> problems;

  /// Reads @a path once ("-": standard input; a pipe or FIFO to its
  /// end); never fails, what went wrong is in problems. @a named: the
  /// path was given with -c, not the default.
  static SettingsFile read (const std::string &path, bool named = false);

  /// The entry in force for setting @a id: the last one whose names match
  /// the table's in any letter case (the store keeps the last value), or
  /// null.
  const SettingsEntry *find (zolm::Setting_Id id) const;

  /// Its value, or empty when it is not set.
  std::string value (zolm::Setting_Id id) const;

  /// True when setting @a id is a switch that is on.
  bool on (zolm::Setting_Id id) const;
};

/// The settings path the library uses for @a cfg_file (null: the default),
/// with a leading $ZOLM_ROOT resolved as the library resolves it.
std::string settings_path (const char *cfg_file);

}

#endif
