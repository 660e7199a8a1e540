#include "fishmodel/ConfigXml.h"

#include "platform/win32/HostPath.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/nvp.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <type_traits>

namespace kiv {
namespace sev {

// Found by argument-dependent lookup from Boost's serializers.
template <class Archive>
void serialize(Archive& ar, SpeedInterval& interval, const unsigned int)
{
    ar& boost::serialization::make_nvp("start", interval.start);
    ar& boost::serialization::make_nvp("end", interval.end);
    ar& boost::serialization::make_nvp("strength", interval.strength);
}

// The collection form Boost writes for a vector ("count", "item_version", the items), read back
// one item at a time so that a count never decides how much is allocated or read.
template <class Archive>
void serialize(Archive& ar, std::vector<SpeedInterval>& intervals, const unsigned int)
{
    using boost::serialization::make_nvp;
    if constexpr (Archive::is_saving::value) {
        const boost::serialization::collection_size_type count(intervals.size());
        ar << make_nvp("count", count);
        const boost::serialization::item_version_type itemVersion(0);
        ar << make_nvp("item_version", itemVersion);
        for (const SpeedInterval& interval : intervals)
            ar << make_nvp("item", interval);
    } else {
        intervals.clear();
        boost::serialization::collection_size_type count(0);
        ar >> make_nvp("count", count);
        if (boost::serialization::library_version_type(3) < ar.get_library_version()) {
            boost::serialization::item_version_type itemVersion(0);
            ar >> make_nvp("item_version", itemVersion);
        }
        for (size_t i = 0; i < count; ++i) {
            SpeedInterval interval;
            ar >> make_nvp("item", interval);
            const bool sound = std::isfinite(interval.start) && std::isfinite(interval.end)
                && std::isfinite(interval.strength) && interval.start >= 0.0f
                && interval.start <= interval.end;
            if (!sound)
                throw std::runtime_error("timing file: an interval is out of order");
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
        ar& boost::serialization::make_nvp("m_IntervalVector", m_IntervalVector);
    }
};

namespace {

const char kTopLevelName[] = "m_pImp-xml";

} // namespace

ConfigXml::ConfigXml() : m_pImp(new Imp) { }

ConfigXml::~ConfigXml() = default;

bool ConfigXml::Load(std::istream& in)
{
    if (!in)
        return false;
    try {
        boost::archive::xml_iarchive archive(in);
        archive >> boost::serialization::make_nvp(kTopLevelName, *m_pImp);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool ConfigXml::LoadFile(const char* path)
{
    if (!path)
        return false;
    std::ifstream in(platform::HostPath(path), std::ios::binary);
    if (!in.is_open())
        return false;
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
            archive << boost::serialization::make_nvp(kTopLevelName, imp);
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
