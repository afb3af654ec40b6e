/*
 * Builds the hash of a profile value as one flat map. Profile::hash walks the fields of the
 * profile and then those of the skin patch, and a single visitor turns each field into a key hash
 * and a value hash in a shared PairList. The overload of add chosen by the field's type decides
 * how the value is hashed.
 */
#include "calyra-inventory/components/profile.hpp"

namespace calyra_inventory {

namespace {

// Hashes the fields of the profile records as map entries, following their
// one field list: absent values and empty property maps are left out, and
// two fields go under the key the hash form gives them.
struct ProfileFieldHasher {
    PairList& pairs;

    // The form and any rules passed with a field are ignored; only its name and value count. A
    // field of a new type needs its own add overload.
    template <class F, class V, class... R>
    void operator()(F, std::string_view name, const V& value, const R&...) {
        add(key_of(name), value);
    }

    static std::string_view key_of(std::string_view name) {
        if (name == "uuid") return "id";
        if (name == "body") return "texture";
        return name;
    }

    void add(std::string_view key, const std::string& text) {
        pairs.add(string_hash(key), string_hash(text));
    }
    void add(std::string_view key, const calyra_buf::Uuid& uuid) {
        pairs.add(string_hash(key), *hash_fresh([&](ComponentHasher& h) {
                      calyra_core::component_hash_uuid_string(h, uuid);
                  }));
    }
    void add(std::string_view key, const calyra_core::ResourceTexture& texture) {
        pairs.add(string_hash(key), *hash_fresh([&](ComponentHasher& h) {
                      calyra_core::component_hash_identifier(h, texture.id);
                  }));
    }
    void add(std::string_view key, SkinModel model) {
        pairs.add(string_hash(key), string_hash(calyra_core::skin_model_name(model)));
    }
    // Hashes as a list of maps, one per property: the map key goes in as "name", then a second
    // visitor adds the value's own fields to that same small map.
    void add(std::string_view key, const GameProfileProperties& properties) {
        if (properties.empty()) return;
        ElementList list(properties.size());
        for (const auto& [name, value] : properties) {
            PairList property;
            property.add(string_hash("name"), string_hash(name));
            calyra_buf::for_each_field(value, ProfileFieldHasher{property});
            list.add(*hash_fresh([&](ComponentHasher& ph) { property.finish(ph); }));
        }
        pairs.add(string_hash(key), *hash_fresh([&](ComponentHasher& lh) { list.finish(lh); }));
    }
    // The pointer must not be null; having no properties is expressed by an empty map, which adds
    // no entry.
    void add(std::string_view key, const std::shared_ptr<const GameProfileProperties>& p) {
        add(key, *p);
    }
    template <class T>
    void add(std::string_view key, const std::optional<T>& v) {
        if (v) add(key, *v);
    }
};

}  // namespace

namespace form {

HashResult Profile::hash(ComponentHasher& h, const HashContext&, const ResolvableProfile& v) {
    calyra_core::require_fresh(h);
    PairList pairs;
    ProfileFieldHasher fields{pairs};
    // Whichever profile shape the variant holds, its fields land in the same list as the skin
    // patch below, so neither gets a nested map of its own.
    std::visit([&](const auto& profile) { calyra_buf::for_each_field(profile, fields); },
               *v.unpack);
    calyra_buf::for_each_field(*v.skin_patch, fields);
    pairs.finish(h);
    return {};
}

}  // namespace form

}  // namespace calyra_inventory
