// A view of an ACE configuration store that gives every section and key
// name its canonical spelling (SettingsTable.h) on the way in, so that
// names match in any letter case. Internal: not installed.
#ifndef ZOLM_CANONICAL_NAMES_H
#define ZOLM_CANONICAL_NAMES_H

#include <string>

#include "ace/Configuration.h"

// Exported to the tool and the tests under the library's internal version
// node (exports.map); a DLL exports its header's class alone.
#if defined(__GNUC__) && !defined(_WIN32)
#pragma GCC visibility push(default)
#endif

namespace zolm
{
  /**
   * ACE's store compares names without regard to case but hashes them with
   * it, so a name in another case is found or not by accident of its hash
   * bucket. Everything written or read through this view uses one spelling
   * a name; ACE's INI importer, given the view, fills @a store so.
   */
  class Canonical_Names : public ACE_Configuration
  {
  public:
    /// @a store must be open; it must outlive the view.
    explicit Canonical_Names (ACE_Configuration &store);

    Canonical_Names (const Canonical_Names &) = delete;
    Canonical_Names &operator= (const Canonical_Names &) = delete;

    const ACE_Configuration_Section_Key &root_section () const override;
    int open_section (const ACE_Configuration_Section_Key &base, const ACE_TCHAR *sub_section,
                      bool create, ACE_Configuration_Section_Key &result) override;
    int remove_section (const ACE_Configuration_Section_Key &key, const ACE_TCHAR *sub_section,
                        bool recursive) override;
    int enumerate_values (const ACE_Configuration_Section_Key &key, int index,
                          ACE_TString &name, VALUETYPE &type) override;
    int enumerate_sections (const ACE_Configuration_Section_Key &key, int index,
                            ACE_TString &name) override;
    int set_string_value (const ACE_Configuration_Section_Key &key, const ACE_TCHAR *name,
                          const ACE_TString &value) override;
    int set_integer_value (const ACE_Configuration_Section_Key &key, const ACE_TCHAR *name,
                           u_int value) override;
    int set_binary_value (const ACE_Configuration_Section_Key &key, const ACE_TCHAR *name,
                          const void *data, size_t length) override;
    int get_string_value (const ACE_Configuration_Section_Key &key, const ACE_TCHAR *name,
                          ACE_TString &value) override;
    int get_integer_value (const ACE_Configuration_Section_Key &key, const ACE_TCHAR *name,
                           u_int &value) override;
    int get_binary_value (const ACE_Configuration_Section_Key &key, const ACE_TCHAR *name,
                          void *&data, size_t &length) override;
    int find_value (const ACE_Configuration_Section_Key &key, const ACE_TCHAR *name,
                    VALUETYPE &type) override;
    int remove_value (const ACE_Configuration_Section_Key &key, const ACE_TCHAR *name) override;

  private:
    const ACE_TCHAR *section (const ACE_TCHAR *name);
    const ACE_TCHAR *key (const ACE_TCHAR *name);

    ACE_Configuration &store_;
    std::string name_;
  };
}

#if defined(__GNUC__) && !defined(_WIN32)
#pragma GCC visibility pop
#endif

#endif
