#pragma once
// The record of the profile kind.

#include "calyra-inventory/components/kind_record.hpp"
#include "calyra-inventory/components/profile.hpp"

namespace calyra_inventory {

namespace components {

struct Profile {
    QUENK_KIND(Profile, false)
    static constexpr bool describe_leaf = true;
    ResolvableProfile value;
    static void fields(auto& self, auto& v) { v(form::Profile{}, "value", self.value); }
    friend bool operator==(const Profile&, const Profile&) = default;
};

}  // namespace components

}  // namespace calyra_inventory
