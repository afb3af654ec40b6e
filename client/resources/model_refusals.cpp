/*
 * Reads model files and turns away those that list too many elements, putting the highest
 * acceptable lower copy in their place. The choice for a refused path is kept in refused_, so
 * later reads return it without touching the file, while reported_ limits warnings to one for a
 * path. Both are guarded by mutex_, which is not held during file reads and scans.
 */
#include "client/resources/model_refusals.hpp"

#include "client/resources/model_file.hpp"

#include <fmt/format.h>

#include <cstdio>

namespace client::resources {

namespace {

bool refused(const Bytes& bytes) {
    return lists_too_many_elements({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

}  // namespace

std::string model_refused(std::string_view message, const ModelStandIn& stand_in) {
    switch (stand_in.from) {
        case ModelStandIn::From::Jar:
            return fmt::format("Uyarı: {}; oyunun kendi modeliyle çizilecek.", message);
        case ModelStandIn::From::Pack:
            return fmt::format("Uyarı: {}; alttaki {} paketinin modeliyle çizilecek.", message,
                               stand_in.pack);
        case ModelStandIn::From::None:
            break;
    }
    // A block has no missing model of its own: it keeps the flat colour of
    // any block whose model could not be read.
    return fmt::format("Uyarı: {}; blok düz renkle, eşya eksik model olarak çizilecek.", message);
}

std::string model_refused_line(std::string_view path, const ModelStandIn& stand_in) {
    return model_refused(too_many_model_elements(path).display(), stand_in);
}

// An empty result means that no file was found or that a refused one has no usable copy; stand_in
// has a value only in the second case. An accepted file is not remembered and is scanned at each
// read.
tl::expected<std::optional<Bytes>, ResourceError> read_model_file(const ResourceReader& reader,
                                                                  std::string_view path,
                                                                  ModelRefusals& refusals) {
    {
        const std::lock_guard lock(refusals.mutex_);
        if (const auto known = refusals.refused_.find(path); known != refusals.refused_.end())
            return known->second.copy;
    }
    auto top = TRY(reader.read(path));
    if (!top || !refused(*top)) return top;
    // Frees the refused bytes before every layer's copy is loaded.
    top.reset();
    // With three copies the loop below tries index 1, then 0: the refused top is not scanned
    // again, and the highest copy within the budget wins.
    ModelRefusals::Refused choice;
    // The copies come bottom first; the last is the one just refused. A
    // lower copy that does not read leaves the file refused.
    if (auto copies = reader.read_every_layer(path); copies && copies->size() >= 2)
        for (std::size_t i = copies->size() - 1; i-- > 0;)
            if (!refused((*copies)[i])) {
                choice.copy = std::move((*copies)[i]);
                if (auto pack = reader.pack_of_copy(path, i))
                    choice.stand_in = {ModelStandIn::From::Pack, std::move(*pack)};
                else
                    choice.stand_in.from = ModelStandIn::From::Jar;
                break;
            }
    const std::lock_guard lock(refusals.mutex_);
    // Another thread may have refused the file meanwhile: its choice holds.
    const auto [known, added] = refusals.refused_.emplace(std::string(path), std::move(choice));
    // Only the thread that added the entry reports, and the line comes from the stored entry, not
    // from `choice`, which was moved from. The lock is already held, so report, which takes it
    // too, cannot be called here.
    if (added) refusals.report_locked(path, model_refused_line(path, known->second.stand_in));
    return known->second.copy;
}

ModelRefusals::ModelRefusals(Print print) : print_(std::move(print)) {}

// The mutex is not moved and neither object is locked, so no other thread may be using `other`
// during the move.
ModelRefusals::ModelRefusals(ModelRefusals&& other) noexcept
    : print_(std::move(other.print_)),
      reported_(std::move(other.reported_)),
      refused_(std::move(other.refused_)) {}

ModelRefusals& ModelRefusals::operator=(ModelRefusals&& other) noexcept {
    print_ = std::move(other.print_);
    reported_ = std::move(other.reported_);
    refused_ = std::move(other.refused_);
    return *this;
}

void ModelRefusals::report(std::string_view path, std::string_view line) {
    const std::lock_guard lock(mutex_);
    report_locked(path, line);
}

// The caller must hold mutex_. The first line for a path wins and later ones are dropped, whatever
// they say. print_ runs under the lock, so it must not call back into this object.
void ModelRefusals::report_locked(std::string_view path, std::string_view line) {
    if (!reported_.insert(std::string(path)).second) return;
    if (print_)
        print_(line);
    else
        fmt::print(stderr, "{}\n", line);
}

void ModelRefusals::reported_before(std::string_view path) {
    const std::lock_guard lock(mutex_);
    reported_.insert(std::string(path));
}

// True for the first caller only, which then has to give the warning itself: a later report for
// this path prints nothing.
bool ModelRefusals::claim(std::string_view path) {
    const std::lock_guard lock(mutex_);
    return reported_.insert(std::string(path)).second;
}

std::optional<ModelStandIn> ModelRefusals::stand_in(std::string_view path) const {
    const std::lock_guard lock(mutex_);
    const auto found = refused_.find(path);
    if (found == refused_.end()) return std::nullopt;
    return found->second.stand_in;
}

}  // namespace client::resources
