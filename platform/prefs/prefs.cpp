/*
 * Holds one global store pointer; replacing it never deletes the old store.
 */
#include "platform/prefs/preference_store.h"

namespace platform {
namespace {
PreferenceStore* g_store = nullptr;
}

PreferenceStore* Prefs() { return g_store; }
void SetPrefs(PreferenceStore* store) { g_store = store; }

} // namespace platform
