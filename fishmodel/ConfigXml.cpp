#include "fishmodel/ConfigXml.h"

#include "engine/io/DataStream.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/nvp.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace {

// Boost checks an end tag against the element name expected by reading that name as far as the
// tag read is long, past its end when the tag is longer. The names are kept in arrays longer than
// any end tag a file is let through with (see Load), so that the check stays inside them.
constexpr size_t kMaxTagName = 64;
using TagName = char[kMaxTagName + 1];
const TagName kStartTag = "start";
const TagName kEndTag = "end";
const TagName kStrengthTag = "strength";
const TagName kCountTag = "count";
const TagName kItemVersionTag = "item_version";
const TagName kItemTag = "item";
const TagName kIntervalsTag = "m_IntervalVector";
// The top-level item is written as "m_pImp-xml"; its end tag is not checked.
const TagName kTopLevelTag = "m_pImp-xml";
// The historical top-level name. Its '>' ends the tag for any XML reader, so it is read under the
// name the writer uses.
const char kHistoricalStart[] = "<m_pImp->xml";
const char kHistoricalEnd[] = "</m_pImp->xml>";

} // namespace

namespace kiv {
namespace sev {

// Found by argument-dependent lookup from Boost's serializers.
template <class Archive>
void serialize(Archive& ar, SpeedInterval& interval, const unsigned int)
{
    ar& boost::serialization::make_nvp(kStartTag, interval.start);
    ar& boost::serialization::make_nvp(kEndTag, interval.end);
    ar& boost::serialization::make_nvp(kStrengthTag, interval.strength);
}

// The collection form Boost writes for a vector ("count", "item_version", the items), read back
// one item at a time so that a count never decides how much is allocated or read.
template <class Archive>
void serialize(Archive& ar, std::vector<SpeedInterval>& intervals, const unsigned int)
{
    using boost::serialization::make_nvp;
    if constexpr (Archive::is_saving::value) {
        const boost::serialization::collection_size_type count(intervals.size());
        ar << make_nvp(kCountTag, count);
        const boost::serialization::item_version_type itemVersion(0);
        ar << make_nvp(kItemVersionTag, itemVersion);
        for (const SpeedInterval& interval : intervals)
            ar << make_nvp(kItemTag, interval);
    } else {
        intervals.clear();
        boost::serialization::collection_size_type count(0);
        ar >> make_nvp(kCountTag, count);
        if (boost::serialization::library_version_type(3) < ar.get_library_version()) {
            boost::serialization::item_version_type itemVersion(0);
            ar >> make_nvp(kItemVersionTag, itemVersion);
        }
        for (size_t i = 0; i < count; ++i) {
            SpeedInterval interval;
            ar >> make_nvp(kItemTag, interval);
            // An interval out of order is one bad item in a sound archive: it alone is left out.
            const bool sound = std::isfinite(interval.start) && std::isfinite(interval.end)
                && std::isfinite(interval.strength) && interval.start >= 0.0f
                && interval.start <= interval.end;
            if (sound)
                intervals.push_back(interval);
        }
    }
}

} // namespace sev
} // namespace kiv

struct ConfigXml::Imp {
    std::vector<kiv::sev::SpeedInterval> m_IntervalVector;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& boost::serialization::make_nvp(kIntervalsTag, m_IntervalVector);
    }
};

namespace {

// Whether every end tag of the text ("</" and a name) has a name of at most kMaxTagName
// characters. What Boost takes for the name is never longer than what runs up to a blank or ">".
bool EndTagsFit(const std::string& text)
{
    for (size_t at = text.find("</"); at != std::string::npos; at = text.find("</", at + 2)) {
        const size_t end = text.find_first_of(" \t\r\n>", at + 2);
        if ((end == std::string::npos ? text.size() : end) - (at + 2) > kMaxTagName)
            return false;
    }
    return true;
}

// The text with the first start tag and the last end tag of the historical top-level name put under
// the name the writer uses.
void RenameHistoricalTopLevel(std::string* text)
{
    const size_t start = text->find(kHistoricalStart);
    if (start == std::string::npos)
        return;
    text->replace(start, sizeof(kHistoricalStart) - 1, std::string("<") + kTopLevelTag);
    const size_t end = text->rfind(kHistoricalEnd);
    if (end != std::string::npos && end > start)
        text->replace(end, sizeof(kHistoricalEnd) - 1, std::string("</") + kTopLevelTag + ">");
}

// The whole stream, or false when it holds more than kMaxFileBytes.
bool ReadAll(std::istream& in, std::string* text)
{
    char buffer[4096];
    while (in.read(buffer, sizeof(buffer)) || in.gcount() > 0) {
        text->append(buffer, static_cast<size_t>(in.gcount()));
        if (text->size() > ConfigXml::kMaxFileBytes)
            return false;
    }
    return true;
}

} // namespace

ConfigXml::ConfigXml() : m_pImp(new Imp) { }

ConfigXml::~ConfigXml() = default;

bool ConfigXml::Load(std::istream& in)
{
    if (!in)
        return false;
    std::string text;
    if (!ReadAll(in, &text) || !EndTagsFit(text))
        return false;
    RenameHistoricalTopLevel(&text);
    std::istringstream stream(text);
    try {
        boost::archive::xml_iarchive archive(stream);
        archive >> boost::serialization::make_nvp(kTopLevelTag, *m_pImp);
        // Closing the archive reads its end tag, up to the next '>'; when the text ends before one
        // (a file cut after its last item) Boost throws from the archive's destructor, which ends
        // the program. With an exception under way the destructor reads nothing.
        if (!stream.fail() && !stream.eof()) {
            const std::streamoff at = stream.tellg();
            if (at < 0 || text.find('>', static_cast<size_t>(at)) == std::string::npos)
                throw std::runtime_error("timing file: the archive is not closed");
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool ConfigXml::LoadFile(const char* path)
{
    if (!path)
        return false;
    DataStream file;
    if (!file.Open(path, DataStream::ModeFile))
        return false;
    const long size = file.GetSize();
    if (size < 0 || static_cast<size_t>(size) > kMaxFileBytes)
        return false;
    std::string text(static_cast<size_t>(size), '\0');
    if (size > 0 && file.Read(text.data(), static_cast<int>(size)) != size)
        return false;
    std::istringstream in(text);
    return Load(in);
}

bool ConfigXml::Save(std::ostream& out) const
{
    if (!out)
        return false;
    try {
        {
            boost::archive::xml_oarchive archive(out);
            const Imp& imp = *m_pImp;
            archive << boost::serialization::make_nvp(kTopLevelTag, imp);
        }
        out.flush();
        return static_cast<bool>(out);
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<kiv::sev::SpeedInterval>& ConfigXml::GetIntervals()
{
    return m_pImp->m_IntervalVector;
}

void ConfigXml::ClampToPeriod(std::vector<kiv::sev::SpeedInterval>& intervals, double period)
{
    if (!(period > 0.0) || !std::isfinite(period)) {
        intervals.clear();
        return;
    }
    const float limit = static_cast<float>(period);
    std::vector<kiv::sev::SpeedInterval> kept;
    for (kiv::sev::SpeedInterval interval : intervals) {
        interval.start = std::clamp(interval.start, 0.0f, limit);
        interval.end = std::clamp(interval.end, 0.0f, limit);
        if (interval.end > interval.start)
            kept.push_back(interval);
    }
    intervals.swap(kept);
}
