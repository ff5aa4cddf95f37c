/*
 * Forwards each configuration call to store_, passing section and value names through section() or
 * key() first. Enumeration and root_section() take no name in and go straight through. The two
 * helpers share the buffer name_, so a result is to be used before either is called again; the
 * forwarding methods do so within one expression. Since lookups write to name_ too, even the get
 * and find methods change the view, and threads cannot share one without a lock.
 */
#include "CanonicalNames.h"

#include "SettingsTable.h"

namespace zolm
{
  Canonical_Names::Canonical_Names (ACE_Configuration &store)
    : store_ (store)
  {
  }

  // A null name stays null: the store answers for it.
  const ACE_TCHAR *
  Canonical_Names::section (const ACE_TCHAR *name)
  {
    if (name == 0)
      return 0;
    return canonical_section_name (name, name_);
  }

  const ACE_TCHAR *
  Canonical_Names::key (const ACE_TCHAR *name)
  {
    if (name == 0)
      return 0;
    return canonical_key_name (name, name_);
  }

  const ACE_Configuration_Section_Key &
  Canonical_Names::root_section () const
  {
    // The store's own root key, not one of the view's: keys got from the view and from the store
    // can be used with either.
    return store_.root_section ();
  }

  int
  Canonical_Names::open_section (const ACE_Configuration_Section_Key &base,
                                 const ACE_TCHAR *sub_section, bool create,
                                 ACE_Configuration_Section_Key &result)
  {
    // A section made because create is set gets the canonical spelling, so a later open in another
    // letter case reaches it rather than adding a second.
    return store_.open_section (base, section (sub_section), create, result);
  }

  int
  Canonical_Names::remove_section (const ACE_Configuration_Section_Key &key,
                                   const ACE_TCHAR *sub_section, bool recursive)
  {
    return store_.remove_section (key, section (sub_section), recursive);
  }

  int
  Canonical_Names::enumerate_values (const ACE_Configuration_Section_Key &key, int index,
                                     ACE_TString &name, VALUETYPE &type)
  {
    return store_.enumerate_values (key, index, name, type);
  }

  int
  Canonical_Names::enumerate_sections (const ACE_Configuration_Section_Key &key, int index,
                                       ACE_TString &name)
  {
    return store_.enumerate_sections (key, index, name);
  }

  int
  Canonical_Names::set_string_value (const ACE_Configuration_Section_Key &section_key,
                                     const ACE_TCHAR *name, const ACE_TString &value)
  {
    // Two spellings of a key in one section lead to one entry here, not to two side by side.
    return store_.set_string_value (section_key, key (name), value);
  }

  int
  Canonical_Names::set_integer_value (const ACE_Configuration_Section_Key &section_key,
                                      const ACE_TCHAR *name, u_int value)
  {
    return store_.set_integer_value (section_key, key (name), value);
  }

  int
  Canonical_Names::set_binary_value (const ACE_Configuration_Section_Key &section_key,
                                     const ACE_TCHAR *name, const void *data, size_t length)
  {
    return store_.set_binary_value (section_key, key (name), data, length);
  }

  int
  Canonical_Names::get_string_value (const ACE_Configuration_Section_Key &section_key,
                                     const ACE_TCHAR *name, ACE_TString &value)
  {
    return store_.get_string_value (section_key, key (name), value);
  }

  int
  Canonical_Names::get_integer_value (const ACE_Configuration_Section_Key &section_key,
                                      const ACE_TCHAR *name, u_int &value)
  {
    return store_.get_integer_value (section_key, key (name), value);
  }

  int
  Canonical_Names::get_binary_value (const ACE_Configuration_Section_Key &section_key,
                                     const ACE_TCHAR *name, void *&data, size_t &length)
  {
    // The store itself fills data and length; the view neither copies nor frees the buffer.
    return store_.get_binary_value (section_key, key (name), data, length);
  }

  int
  Canonical_Names::find_value (const ACE_Configuration_Section_Key &section_key,
                               const ACE_TCHAR *name, VALUETYPE &type)
  {
    return store_.find_value (section_key, key (name), type);
  }

  int
  Canonical_Names::remove_value (const ACE_Configuration_Section_Key &section_key,
                                 const ACE_TCHAR *name)
  {
    // Looks for the canonical spelling only, so an entry written past the view in another case may
    // stay.
    return store_.remove_value (section_key, key (name));
  }
}
