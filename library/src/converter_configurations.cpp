// The twelve configurations as a tree of their passes: a state reached by the
// same passes is reached once, and an InitialFill that places nothing leaves
// its configurations with the results of their twins without it.
#include "clock.h"
#include "converter_extraction.h"
#include "converter_passes.h"

#include <algorithm>

namespace gallmond {
namespace {

class ConfigurationTree {
public:
    // Each configuration's pass list is fixed up front, so groups can be matched by their common
    // prefix.
    ConfigurationTree(Extraction& extraction, ConversionResults& results)
        : extraction_(extraction), results_(results) {
        for (uint32_t c = 0; c < kConverterConfigurations; ++c)
            passes_[c] = converterConfiguration(c);
    }

    void grow() {
        extraction_.prepare();
        std::vector<uint32_t> all(kConverterConfigurations);
        for (uint32_t c = 0; c < kConverterConfigurations; ++c)
            all[c] = c;
        // The work map is prepared once, and every branch starts from that root state.
        grow(all, 0, 0);
    }

private:
    // The configurations share their first depth passes, which took elapsed ms.
    void grow(const std::vector<uint32_t>& configurations, std::size_t depth, uint32_t elapsed) {
        // The configurations still running, grouped by their pass at this depth, in the order they
        // are first met.
        std::vector<std::pair<uint8_t, std::vector<uint32_t>>> next;
        for (const uint32_t c : configurations) {
            if (passes_[c].size() == depth) {
                // A configuration whose passes are all done takes the state reached here.
                finish(c, elapsed);
                continue;
            }
            const uint8_t pass = passes_[c][depth];
            auto group = std::find_if(next.begin(), next.end(),
                                      [&](const auto& entry) { return entry.first == pass; });
            if (group == next.end())
                next.push_back({pass, {c}});
            else
                group->second.push_back(c);
        }
        // InitialFill last: its configurations may take their twins' results.
        std::stable_partition(next.begin(), next.end(),
                              [](const auto& entry) { return entry.first != PI_InitialFill; });
        // Every group starts from the state this depth began with: the first group runs on it
        // directly, and each later one restores it first.
        const Extraction::Snapshot start = extraction_.save();
        bool first = true;
        for (auto& [pass, members] : next) {
            if (!first)
                extraction_.restore(start);
            first = false;
            const uint32_t begun = milliseconds();
            extraction_.run(pass, {0, 0});
            // Unsigned subtraction keeps the difference right even if the millisecond counter
            // wraps between the two reads.
            const uint32_t took = milliseconds() - begun;
            if (pass == PI_InitialFill) {
                // A success is a raised InitialFill count, which ExtractInitialFill also gives
                // when it places nothing. Configuration 0 records it, and after a failure only
                // configuration 0 goes on in this group.
                const bool succeeded = extraction_.counts()[PI_InitialFill] > start.counts[PI_InitialFill];
                if (std::find(members.begin(), members.end(), 0u) != members.end()) {
                    results_.initialFill = succeeded;
                    if (!succeeded)
                        members = {0};
                }
                // No new object means the work map is as the twins left it, so their finished
                // results stand in for the remaining passes.
                if (extraction_.objects().size() == start.objects && takeTwins(members, depth, took))
                    continue;
            }
            grow(members, depth + 1, elapsed + took);
        }
    }

    // An InitialFill that placed nothing left the state as it was: each member
    // ends like the configuration without that pass, when that one is done.
    bool takeTwins(const std::vector<uint32_t>& members, std::size_t depth, uint32_t took) {
        std::vector<uint32_t> twins;
        for (const uint32_t c : members) {
            // The twin has the same passes with the one at this depth removed; for example,
            // configuration 4 without its InitialFill is configuration 5.
            std::vector<uint8_t> without = passes_[c];
            without.erase(without.begin() + static_cast<std::ptrdiff_t>(depth));
            uint32_t twin = kConverterConfigurations;
            for (uint32_t d = 0; d < kConverterConfigurations; ++d)
                if (passes_[d] == without && results_.configurations[d].valid)
                    twin = d;
            // Every member needs a finished twin; otherwise nothing is written, and the caller
            // grows the branch itself.
            if (twin == kConverterConfigurations)
                return false;
            twins.push_back(twin);
        }
        for (std::size_t i = 0; i < members.size(); ++i) {
            const ConversionResult& twin = results_.configurations[twins[i]];
            ConversionResult& result = results_.configurations[members[i]];
            result.objects.clear();
            for (const auto& object : twin.objects)
                result.objects.push_back(object->clone());
            // The twin's time already includes the shared passes, so only this InitialFill's time
            // is added.
            result.milliseconds = twin.milliseconds + took;
            result.valid = 1;
        }
        return true;
    }

    void finish(uint32_t configuration, uint32_t elapsed) {
        ConversionResult& result = results_.configurations[configuration];
        result.objects.clear();
        // The objects are cloned because the extraction keeps its own for the branches still to
        // run.
        for (const auto& object : extraction_.objects())
            result.objects.push_back(object->clone());
        result.milliseconds = elapsed;
        result.valid = 1;
    }

    Extraction& extraction_;
    ConversionResults& results_;
    std::array<std::vector<uint8_t>, kConverterConfigurations> passes_;
};

} // namespace

ConversionResults extractConfigurations(MapData& map, MapPos size, SearchMode mode) {
    ConversionResults results;
    // An empty size leaves every result as default-constructed.
    if (size.x <= 0 || size.y <= 0)
        return results;
    Extraction extraction(map, size, mode);
    ConfigurationTree(extraction, results).grow();
    return results;
}

} // namespace gallmond
