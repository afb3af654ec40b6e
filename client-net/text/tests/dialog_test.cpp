/*
 * Checks which dialogs parse_dialog accepts and what it fills in. Test text goes through snbt into
 * an NBT value, then through parse_dialog into an optional Dialog, whose variants are opened with
 * std::get and whose texts are compared through describe. The cases separate three outcomes for
 * bad input: the whole dialog is absent, one entry is dropped, or one field takes its default. The
 * ASSERT lines come before the optional is dereferenced or a list is indexed, since they end the
 * test on failure.
 */
#include "client-net/text/dialog.hpp"

#include "client-net/text/tests/describe.hpp"
#include "client-net/text/tests/snbt.hpp"

#include <gtest/gtest.h>

namespace {

using namespace client_net;
using client_net::testing::describe;
using client_net::testing::snbt;

// A syntax error that snbt detects throws, so a mistyped test string does not pass for an absent
// dialog.
std::optional<Dialog> dialog(std::string_view s) {
    return parse_dialog(snbt(s), 0);
}

TEST(DialogTest, NoticeAndItsDefaults) {
    auto d = dialog("{type:'notice', title:'Başlık'}");
    ASSERT_TRUE(d);
    EXPECT_EQ(describe(d->title), "'Başlık'");
    EXPECT_TRUE(d->can_close_with_escape);
    EXPECT_TRUE(d->pause);
    EXPECT_EQ(d->after_action, AfterAction::Close);
    // The input names no action, yet a Notice still carries a button, with a translated label,
    // width 150, and neither action nor tooltip.
    const auto& button = std::get<dialog_kind::Notice>(d->kind).action;
    EXPECT_EQ(describe(button.label), "tr(gui.ok)[]");
    EXPECT_EQ(button.width, 150);
    EXPECT_FALSE(button.action);
    EXPECT_FALSE(button.tooltip);

    // The type may carry the minecraft namespace, and the two flags are given as a byte and as an
    // int to show that both kinds of number read as false.
    auto full = dialog(
        "{type:'minecraft:notice', title:'T', external_title:'E', pause:0b, "
        "can_close_with_escape:0, after_action:'wait_for_response', "
        "action:{label:'Tamam', tooltip:'ipucu', width:3000000000L, "
        "action:{type:'open_url', url:'https://example.org'}}}");
    ASSERT_TRUE(full);
    EXPECT_EQ(describe(full->external_title), "'E'");
    EXPECT_FALSE(full->pause);
    EXPECT_FALSE(full->can_close_with_escape);
    EXPECT_EQ(full->after_action, AfterAction::WaitForResponse);
    const auto& b = std::get<dialog_kind::Notice>(full->kind).action;
    EXPECT_EQ(describe(b.label), "'Tamam'");
    // 3000000000 is above the int32 maximum of 2147483647, so the width takes its default of 150
    // instead of being clamped.
    EXPECT_EQ(b.width, 150);
    ASSERT_TRUE(b.action);
    // A plain click action such as open_url arrives wrapped in Static, with the click event
    // inside.
    const auto& click = std::get<dialog_action::Static>(*b.action).click;
    EXPECT_EQ(std::get<click::OpenUrl>(click).url, "https://example.org");
}

// In turn: no second button, no usable action in the list, actions that are not a list, no title,
// a numeric title, no type, an unknown type, a type in another namespace, and a string in place of
// a compound.
TEST(DialogTest, RequiredPartsMakeTheDialogAbsent) {
    for (const char* s :
         {"{type:'confirmation', title:'T', yes:{label:'Y'}}",
          "{type:'multi_action', title:'T', actions:['a', 5]}",
          "{type:'multi_action', title:'T', actions:{label:'a'}}", "{type:'notice'}",
          "{type:'notice', title:5}", "{title:'T'}", "{type:'other', title:'T'}",
          "{type:'mymod:notice', title:'T'}", "'notice'"})
        EXPECT_FALSE(dialog(s)) << s;
    // The first case above with its missing button added; it parses, so that button alone made the
    // difference.
    EXPECT_TRUE(dialog("{type:'confirmation', title:'T', yes:{label:'Y'}, no:{label:'N'}}"));
}

// Seven entries go in and six come out: 'bad' is dropped, while a button whose action cannot be
// read stays without one. Because the list mixes kinds, snbt wraps 'bad' in a compound under the
// empty name.
TEST(DialogTest, MultiActionAndListsKeepWhatParses) {
    auto d = dialog(
        "{type:'multi_action', title:'T', columns:0, "
        "actions:[{label:'a', action:{type:'dynamic/run_command'}}, 'bad', "
        "{label:'b', action:{type:'minecraft:dynamic/run_command', template:'/tp $(x)'}}, "
        "{label:'c', action:{type:'dynamic/custom', id:'menu', additions:{k:1}}}, "
        "{label:'d', action:{type:'mymod:thing'}}, {label:'e', action:{type:'minecraft:'}}, "
        "{label:'f', action:{type:'custom', action:'run_command', command:'/x', id:'i'}}]}");
    ASSERT_TRUE(d);
    const auto& m = std::get<dialog_kind::MultiAction>(d->kind);
    // Zero columns is replaced by 2.
    EXPECT_EQ(m.columns, 2);
    ASSERT_EQ(m.actions.size(), 6u);
    // run_command needs a template; without one the button stays and its action is empty.
    EXPECT_FALSE(m.actions[0].action);
    EXPECT_EQ(std::get<dialog_action::RunCommandTemplate>(*m.actions[1].action).template_text,
              "/tp $(x)");
    const auto& custom = std::get<dialog_action::DynamicCustom>(*m.actions[2].action);
    EXPECT_EQ(custom.id, "minecraft:menu");
    EXPECT_TRUE(custom.additions);
    // An unknown type, and a type with nothing after the namespace, both leave the button without
    // an action.
    EXPECT_FALSE(m.actions[3].action);
    EXPECT_FALSE(m.actions[4].action);
    // An "action" entry the compound already had is the one read.
    EXPECT_EQ(
        std::get<click::RunCommand>(std::get<dialog_action::Static>(*m.actions[5].action).click)
            .command,
        "/x");

    auto links = dialog("{type:'server_links', title:'T', button_width:-5, columns:3}");
    ASSERT_TRUE(links);
    // A negative button width is passed through unchanged, unlike the zero columns above.
    EXPECT_EQ(std::get<dialog_kind::ServerLinks>(links->kind).button_width, -5);
    EXPECT_EQ(std::get<dialog_kind::ServerLinks>(links->kind).columns, 3);
}

TEST(DialogTest, BodiesAndItems) {
    auto d = dialog(
        "{type:'notice', title:'T', body:[{'':{type:'plain_message', contents:'m'}}, "
        "{type:'item', item:{count:3}}, {type:'item', item:{id:'stone', count:0}}, "
        "{type:'item', item:{id:'x:y', count:-3, components:{'minecraft:item_model':'m'}}, "
        "description:'d', width:3000000000L}, {type:'plain_message'}, {type:'item', item:'apple', "
        "description:{width:5}}]}");
    ASSERT_TRUE(d);
    // Six elements give five bodies: the plain_message without contents is dropped. The first
    // element is wrapped under the empty name by hand and must be unwrapped by the parser.
    ASSERT_EQ(d->body.size(), 5u);
    EXPECT_EQ(describe(std::get<dialog_body::PlainMessage>(d->body[0]).contents), "'m'");
    EXPECT_EQ(std::get<dialog_body::PlainMessage>(d->body[0]).width, 200);
    // An item compound without an id keeps its body entry, with the item itself empty.
    EXPECT_FALSE(std::get<dialog_body::Item>(d->body[1]).item);
    EXPECT_EQ(std::get<dialog_body::Item>(d->body[2]).item->count, 0);
    const auto& third = std::get<dialog_body::Item>(d->body[3]);
    // A count of -3 becomes 1, though the count of 0 in the entry before is kept.
    EXPECT_EQ(third.item->count, 1);
    EXPECT_EQ(third.item->item, "x:y");
    EXPECT_EQ(third.item->model, "minecraft:m");
    // The width 3000000000 does not fit an int32, so the item gets 16; the description, given as a
    // bare string, gets 200.
    EXPECT_EQ(third.width, 16);
    EXPECT_EQ(third.description->width, 200);
    const auto& apple = std::get<dialog_body::Item>(d->body[4]);
    EXPECT_EQ(apple.item->item, "minecraft:apple");
    // A description compound without contents counts as no description, and the item is still
    // kept.
    EXPECT_FALSE(apple.description);

    // A body that is a single compound is read like a list of one.
    auto single = dialog("{type:'notice', title:'T', body:{type:'plain_message', contents:'x'}}");
    ASSERT_TRUE(single);
    EXPECT_EQ(single->body.size(), 1u);
}

TEST(DialogTest, Inputs) {
    auto d = dialog(
        "{type:'notice', title:'T', inputs:["
        "{key:'a', type:'text', label:'A', multiline:1}, "
        "{key:'b', type:'boolean', label:'B', on_false:7}, "
        "{key:'c', type:'single_option', label:'C', options:['x', {id:'y', initial:1b}, 5]}, "
        "{key:'d', type:'single_option', label:'D', options:[5]}, "
        "{key:'e', type:'number_range', label:'E', start:0}, "
        "{key:'f', type:'number_range', label:'F', start:0, end:10.5d, step:1}, "
        "{key:'g', type:'text'}, {key:'h', type:'slider', label:'H'}, "
        "{key:'i', type:'text', label:'I', width:'wide', multiline:{max_lines:4}}]}");
    ASSERT_TRUE(d);
    // Nine inputs give five. Dropped are d (no valid option), e (no end), g (no label) and h
    // (unknown type), so index 3 is f and index 4 is i.
    ASSERT_EQ(d->inputs.size(), 5u);
    const auto& text = std::get<dialog_input::Text>(d->inputs[0].control);
    // A multiline value that is a number still turns multiline on, with both limits unset.
    ASSERT_TRUE(text.multiline);
    EXPECT_FALSE(text.multiline->max_lines);
    EXPECT_FALSE(text.multiline->height);
    EXPECT_EQ(text.max_length, 32);
    const auto& boolean = std::get<dialog_input::Boolean>(d->inputs[1].control);
    EXPECT_EQ(boolean.on_true, "true");
    // on_false is a number here, not a string, so the default text is used.
    EXPECT_EQ(boolean.on_false, "false");
    const auto& options = std::get<dialog_input::SingleOption>(d->inputs[2].control).options;
    // 'x' and the compound with id y are kept, and 5 is dropped.
    ASSERT_EQ(options.size(), 2u);
    EXPECT_TRUE(options[1].initial);
    const auto& range = std::get<dialog_input::NumberRange>(d->inputs[3].control);
    EXPECT_EQ(d->inputs[3].key, "f");
    // 10.5 is exact in binary, so the double narrows to float without loss and can be compared
    // with ==.
    EXPECT_EQ(range.end, 10.5f);
    EXPECT_EQ(range.step, 1.0f);
    EXPECT_FALSE(range.initial);
    EXPECT_EQ(range.label_format, "options.generic_value");
    EXPECT_EQ(d->inputs[4].width, 200);
    EXPECT_EQ(std::get<dialog_input::Text>(d->inputs[4].control).multiline->max_lines, 4);
}

TEST(DialogTest, NestingIsBoundedAndRegistryEntriesMapOneToOne) {
    // Wraps one notice in levels - 1 lists: nested(3) is a list in a list around the notice.
    auto nested = [](int levels) {
        std::string s;
        for (int i = 0; i < levels - 1; ++i) s += "{type:'dialog_list', title:'L', dialogs:[";
        s += "{type:'notice', title:'N'}";
        for (int i = 0; i < levels - 1; ++i) s += "]}";
        return s;
    };
    // Counts dialogs from the outermost down through first children, ending at a dialog that is
    // not a list or at an empty list.
    auto depth_of = [](const Dialog& d) {
        int n = 1;
        for (const Dialog* p = &d;;) {
            const auto* list = std::get_if<dialog_kind::DialogList>(&p->kind);
            if (!list || list->dialogs.empty()) return n;
            p = &list->dialogs.front();
            ++n;
        }
    };
    auto d17 = dialog(nested(17));
    ASSERT_TRUE(d17);
    EXPECT_EQ(depth_of(*d17), 17);
    auto d18 = dialog(nested(18));
    ASSERT_TRUE(d18);
    EXPECT_EQ(depth_of(*d18), 17);  // the innermost level is dropped
}

// A dialog or text assigned from a part of itself keeps that part.
TEST(DialogTest, AssignedFromAPartOfItself) {
    auto list = dialog("{type:'dialog_list', title:'Dış', dialogs:[{type:'notice', title:'İç'}]}");
    ASSERT_TRUE(list);
    // Refers into list->kind, which the next assignment replaces while reading from it. The
    // assignment must take the inner dialog out before the old kind is destroyed, and inner must
    // not be used after it.
    auto& inner = std::get<dialog_kind::DialogList>(list->kind).dialogs;
    ASSERT_EQ(inner.size(), 1u);
    *list = std::move(inner.front());
    EXPECT_EQ(std::get<content::Literal>(list->title.content).text, "İç");
    EXPECT_TRUE(std::holds_alternative<dialog_kind::Notice>(list->kind));

    RichText text{content::Literal{"a"}, {}, {RichText{content::Literal{"b"}}}};
    // The source is an element of the vector being replaced. The result has b's own siblings,
    // which are none.
    text = std::move(text.siblings.front());
    EXPECT_EQ(std::get<content::Literal>(text.content).text, "b");
    EXPECT_TRUE(text.siblings.empty());
    // Going through a reference makes the next line a self-assignment, which must leave the text
    // as it was.
    const RichText& same = text;
    text = same;
    EXPECT_EQ(std::get<content::Literal>(text.content).text, "b");
}

}  // namespace
