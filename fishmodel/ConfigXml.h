#pragma once
// The timing file ".time" of a fish model: a Boost Serialization XML archive holding one
// implementation object whose only member is the interval vector "m_IntervalVector" (item "count",
// item "item_version", then "count" items "item" {"start", "end", "strength"}).
//
// The top-level item is written as "m_pImp-xml": the historical name "m_pImp->xml" is not a legal
// XML element name, so no XML archive can write it; files that carry it are read as if it were
// the name written, and otherwise the reader does not look at the top-level name. The model
// generator writes its files through this same class.
//
// Reading is item by item: an interval is kept once it has been read whole and found sound
// (finite, 0 <= start <= end, finite strength); an unsound one is left out and the reading goes on.
// The first broken item, or a count larger than the items present, stops the reading with false;
// the intervals read before it stay. A count is never used to reserve memory.

#include "fishmodel/SpeedInterval.h"

#include <iosfwd>
#include <memory>
#include <vector>

class ConfigXml {
public:
    ConfigXml();
    ~ConfigXml();
    ConfigXml(const ConfigXml&) = delete;
    ConfigXml& operator=(const ConfigXml&) = delete;

    // A timing file is a few hundred bytes; a larger one is refused unread.
    static constexpr size_t kMaxFileBytes = 1 << 20;

    // False, without reading, when the stream is already failed, holds more than kMaxFileBytes or an
    // end tag of more than 64 characters;
    // false when the archive breaks off (what was read before the break stays); true when the whole
    // archive was read.
    bool Load(std::istream& in);
    // Load from a file given by a Windows-style path; false when it cannot be opened (only a
    // regular file opens) or holds more than kMaxFileBytes.
    bool LoadFile(const char* path);
    // Writes the archive; false when the stream fails.
    bool Save(std::ostream& out) const;

    std::vector<kiv::sev::SpeedInterval>& GetIntervals();

    // Fits intervals into a cycle of period seconds: start and end are clamped to [0, period] and
    // intervals left empty are dropped. A period that is not positive and finite drops them all.
    static void ClampToPeriod(std::vector<kiv::sev::SpeedInterval>& intervals, double period);

private:
    struct Imp;
    std::unique_ptr<Imp> m_pImp;
};
