// LocationSaveData: the stored progress of one location (its id, one entry per started spot, the creation cost),
// and EntitySaveData, one entry. They are the file's own record types (platform/saves/location_record.h), so a
// record loaded and saved again keeps what the file held: a null id or list, null entries, the list's capacity and
// change counter. Append entries with `Data->Add`, which grows the list as the file format's list does.
#pragma once

#include "platform/saves/location_record.h"

namespace Zentrik {

using LocationSaveData = platform::LocationRecord;
using EntitySaveData = platform::EntityRecord;

} // namespace Zentrik
