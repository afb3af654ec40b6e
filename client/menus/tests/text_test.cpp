#include "client/menus/plain_text.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace client::menus {
namespace {

namespace cn = client_net;

cn::RichText literal(std::string text) {
    return cn::RichText{cn::content::Literal{std::move(text)}, {}, {}};
}

cn::RichText object(cn::TextObject o, std::optional<cn::RichText> fallback = std::nullopt) {
    cn::content::Object content{std::move(o), {}};
    if (fallback) content.fallback = cn::Box<cn::RichText>(std::move(*fallback));
    return cn::RichText{std::move(content), {}, {}};
}

TEST(PlainText, ContentKindsObjectsAndDepth) {
    std::map<std::string, std::string, std::less<>> table{{"greet", "Merhaba %s!"}};
    const gui::TextContext context{[&](std::string_view k) -> const std::string* {
                                       auto it = table.find(k);
                                       return it == table.end() ? nullptr : &it->second;
                                   },
                                   {}};

    cn::content::Translatable greet{"greet", std::nullopt, {}};
    cn::RichText name = literal("Ali");
    name.siblings.push_back(literal("ye"));
    greet.args.emplace_back(cn::Box<cn::RichText>(std::move(name)));
    cn::RichText root{std::move(greet), {}, {}};
    root.style.bold = true;
    root.siblings.push_back(cn::RichText{cn::content::Score{"p", "o"}, {}, {}});
    root.siblings.push_back(cn::RichText{cn::content::Nbt{"a.b"}, {}, {}});
    root.siblings.push_back(cn::RichText{cn::content::Selector{"@a", std::nullopt}, {}, {}});
    root.siblings.push_back(cn::RichText{cn::content::Keybind{"key.none"}, {}, {}});
    EXPECT_EQ(component_plain_text(context, root), "Merhaba Aliye!@akey.none");

    namespace to = cn::text_object;
    to::Player named;
    named.profile.name = "Ayşe";
    const std::vector<std::pair<cn::RichText, std::string>> objects{
        {object(named), "[Ayşe head]"},
        {object(to::Player{}), "[unknown player head]"},
        {object(to::AtlasSprite{"minecraft:blocks", "minecraft:stone"}), "[stone]"},
        {object(to::AtlasSprite{"minecraft:gui", "minecraft:"}), "[@gui]"},
        {object(to::AtlasSprite{"pack:items", "sword"}), "[sword@pack:items]"},
        {object(to::Player{}, literal("yedek")), "yedek"},
    };
    for (const auto& [text, plain] : objects) EXPECT_EQ(component_plain_text(context, text), plain);

    cn::RichText deep = literal("x");
    for (int i = 0; i < 70; ++i) {
        cn::RichText parent = literal("x");
        parent.siblings.push_back(std::move(deep));
        deep = std::move(parent);
    }
    EXPECT_EQ(component_plain_text(context, deep), std::string(65, 'x'));  // depths 0 to 64
}

}  // namespace
}  // namespace client::menus
