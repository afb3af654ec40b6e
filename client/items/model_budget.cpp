#include "client/items/model_budget.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

namespace client::items {

namespace {

bool refused(const resources::Bytes& bytes) {
    return resources::lists_too_many_elements(
        {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

}  // namespace

tl::expected<ModelFileRead, resources::ResourceError> read_model_file(
    const resources::ResourceReader& reader, std::string_view path) {
    ModelFileRead out;
    out.bytes = TRY(reader.read(path));
    if (!out.bytes) return out;
    if (!refused(*out.bytes)) return out;
    out.refusal = resources::too_many_model_elements(path);
    out.bytes.reset();
    // The copies come bottom first; the last is the one just refused. A
    // lower copy that does not read leaves the file refused.
    auto copies = reader.read_every_layer(path);
    if (!copies || copies->size() < 2) return out;
    for (std::size_t i = copies->size() - 1; i-- > 0;)
        if (!refused((*copies)[i])) {
            out.bytes = std::move((*copies)[i]);
            break;
        }
    return out;
}

ModelRefusals::ModelRefusals(Print print) : print_(std::move(print)) {}

void ModelRefusals::report(std::string_view path, std::string_view line) {
    if (!reported_.insert(std::string(path)).second) return;
    if (print_)
        print_(line);
    else
        fmt::print(stderr, "{}\n", line);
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
