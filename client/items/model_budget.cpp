#include "client/items/model_budget.hpp"

#include "client/items/texts.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace client::items {

namespace {

bool refused(const resources::Bytes& bytes) {
    return resources::lists_too_many_elements(
        {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

}  // namespace

tl::expected<std::optional<resources::Bytes>, resources::ResourceError> read_model_file(
    const resources::ResourceReader& reader, std::string_view path, ModelRefusals& refusals) {
    if (const auto known = refusals.replacements_.find(path); known != refusals.replacements_.end())
        return known->second;
    auto top = TRY(reader.read(path));
    if (!top || !refused(*top)) return top;
    top.reset();
    std::optional<resources::Bytes> replacement;
    // The copies come bottom first; the last is the one just refused. A
    // lower copy that does not read leaves the file refused.
    if (auto copies = reader.read_every_layer(path); copies && copies->size() >= 2)
        for (std::size_t i = copies->size() - 1; i-- > 0;)
            if (!refused((*copies)[i])) {
                replacement = std::move((*copies)[i]);
                break;
            }
    refusals.report(path, texts::model_refused(resources::too_many_model_elements(path).display(),
                                               replacement.has_value()));
    return refusals.replacements_.emplace(std::string(path), std::move(replacement)).first->second;
}

ModelRefusals::ModelRefusals(Print print) : print_(std::move(print)) {}

void ModelRefusals::report(std::string_view path, std::string_view line) {
    if (!reported_.insert(std::string(path)).second) return;
    if (print_)
        print_(line);
    else
        fmt::print(stderr, "{}\n", line);
}

double quad_area(const std::array<render::Float3, 4>& c) {
    // Half the cross product of the diagonals: exact for any flat quad,
    // whatever its shape.
    const render::Float3 n = cross(c[2] - c[0], c[3] - c[1]);
    return 0.5 * std::sqrt(double{n.x} * n.x + double{n.y} * n.y + double{n.z} * n.z);
}

void ItemWorkTime::start_frame(Clock::duration time) {
    limited_ = true;
    left_ = time;
}

ItemWorkTime::Stretch::Stretch(ItemWorkTime& time)
    : time_(time),
      start_(Clock::now()),
      deadline_(time.limited_ ? start_ + std::max(time.left_, Clock::duration::zero())
                              : Clock::time_point::max()) {}

ItemWorkTime::Stretch::~Stretch() {
    if (time_.limited_) time_.left_ -= Clock::now() - start_;
}

}  // namespace client::items
