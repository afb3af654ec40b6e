/*
 * Declares the component records whose values are text: two single texts, a list of lines and the
 * written book. The book's fields() hands a visitor the form, the name and the member, with a rule
 * for some, and the visitor decides what is done with them.
 */
#pragma once
// The records of the kinds whose values hold text components.

#include "calyra-inventory/components/kind_record.hpp"
#include "calyra-inventory/components/shared.hpp"
#include "calyra-inventory/components/text.hpp"

#include <string>
#include <vector>

namespace calyra_inventory {

namespace components {

QUENK_LEAF(CustomName, form::Text, name);

QUENK_LEAF(ItemName, form::Text, name);

QUENK_LEAF(Lore, form::List<form::Text>, lines);

struct WrittenBookContent {
    QUENK_KIND(WrittenBookContent, true)
    Filterable<std::string> title;
    std::string author;
    std::int32_t generation = 0;
    std::vector<Filterable<FormattedText>> pages;
    bool resolved = false;
    static void fields(auto& self, auto& v) {
        // The title's form carries a bound of 32 while the author's has none. Pages are filterable
        // one by one, so one page can have a filtered text while the next has only its raw one.
        v(form::FilterableOf<form::StringMax<32>>{}, "title", self.title);
        v(form::String{}, "author", self.author);
        v(form::VarInt{}, "generation", self.generation, rule::omit_eq(0));
        v(form::List<form::FilterableOf<form::Text>>{}, "pages", self.pages, rule::omit_empty);
        v(form::Bool{}, "resolved", self.resolved, rule::only_true);
    }
    friend bool operator==(const WrittenBookContent&, const WrittenBookContent&) = default;
};

}  // namespace components

}  // namespace calyra_inventory
