// The settings file read line by line the way ACE's INI importer reads it,
// keeping where each entry stands, for explaining and checking.
#ifndef ZOLM_SETTINGS_FILE_H
#define ZOLM_SETTINGS_FILE_H

#include <string>
#include <vector>

#include "Finding.h"

/// A value line: its line number, section, key and value as the importer
/// stores them (blanks trimmed, surrounding double quotes removed), and the
/// names as the store keeps them (the table's spelling of a known name).
struct SettingsEntry
{
  int line;
  std::string section;
  std::string key;
  std::string value;
  std::string canonical_section;
  std::string canonical_key;
};

/// A section header and its line.
struct SettingsSection
{
  int line;
  std::string name;
  std::string canonical;
};

/// What a settings file holds, and what keeps the library from loading it.
struct SettingsFile
{
  std::string path;
  bool readable = false;
  std::vector<SettingsSection> sections;
  std::vector<SettingsEntry> entries;
  /// Problems of form: the file unreadable, lines the importer rejects or
  /// misreads, too many entries.
  std::vector<Finding> problems;

  /// Reads @a path; never fails, what went wrong is in problems.
  static SettingsFile read (const std::string &path);

  /// The last entry for @a section and @a key in any letter case (the
  /// store keeps the last value), or null.
  const SettingsEntry *find (const std::string &section,
                             const std::string &key) const;
};

/// The settings path the library uses for @a cfg_file (null: the default),
/// with a leading $ZOLM_ROOT resolved as the library resolves it.
std::string settings_path (const char *cfg_file);

#endif
