// Text components: the plain text of a styled chat line, and reading
// components from JSON and from network NBT.
#include "calyra-buf/cursor.hpp"
#include "calyra-chat/display.hpp"
#include "calyra-chat/from_json.hpp"
#include "calyra-chat/from_nbt.hpp"
#include "calyra-chat/language.hpp"
#include "calyra-chat/style.hpp"
#include "calyra-chat/to_nbt.hpp"
#include "nbt/write.hpp"
#include "platform/json/writer.hpp"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using namespace calyra_chat;

// A chat line of 20 styled siblings; every other one a translation with two
// arguments, one of them a styled component.
FormattedText chat_line() {
    // The root holds empty text and only carries siblings: even indices add ten plain texts, odd
    // indices ten translations, in index order.
    FormattedText root{TextComponent{}};
    for (int i = 0; i < 20; ++i) {
        if (i % 2 == 0) {
            TextComponent t = new_text_component(fmt::format("part {} of the line ", i));
            // Multiples of 4 (0, 4, 8, 12, 16) get a named colour and the other even indices a hex
            // one, so both colour forms that as_json writes occur in the input.
            t.base.style->color = parse_text_color(i % 4 == 0 ? "gold" : "#55FFFF");
            // Only 0, 6, 12 and 18 are bold. The other six hold an explicit false, which is a set
            // value and not an absent one.
            t.base.style->bold = i % 3 == 0;
            append_sibling(root, std::move(t));
        } else {
            TextComponent name = new_text_component("Steve");
            name.base.style->color = parse_text_color("yellow");
            name.base.style->underlined = true;
            // Odd multiples of 3 (3, 9, 15) take the first key, the other seven odd indices the
            // second. Both get the same two arguments.
            const char* key = i % 3 == 0 ? "chat.type.text" : "multiplayer.player.joined";
            TranslatableComponent tr = new_translatable_component(
                key, std::nullopt,
                {PrimitiveOrComponent{FormattedText(std::move(name))}, std::string("hello there")});
            tr.base.style->italic = false;
            append_sibling(root, std::move(tr));
        }
    }
    return root;
}

void BM_DisplayChatLine(benchmark::State& state) {
    // Built once ahead of the loop, so the timing covers only turning the finished tree into a
    // string.
    const FormattedText line = chat_line();
    (void)get_translation("chat.type.text");
    for (auto _ : state) {
        std::string out = formatted_text_to_string(line);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_DisplayChatLine);

std::string as_json(const FormattedText& text) {
    // The NBT form and the JSON form share their keys; build the JSON by hand
    // from the component so the input is what a server would send.
    std::function<platform::json::Value(const FormattedText&)> conv = [&](const FormattedText& t) {
        // One object per component. The lambda calls itself for arguments and siblings, which is
        // why it is held in a std::function that it captures by reference.
        platform::json::Object o;
        if (const auto* x = t.as_text()) {
            o.push_back("text", x->text);
        } else {
            // Whatever is not text is taken to be a translation and dereferenced without a check.
            // That holds for chat_line, which builds only these two kinds; another kind in the
            // input needs its own branch here.
            const auto* tr = t.as_translatable();
            o.push_back("translate", tr->key);
            platform::json::Array with;
            // String arguments stay bare JSON strings, while component arguments become nested
            // objects with their own style keys.
            for (const auto& a : tr->args) {
                if (const auto* s = std::get_if<std::string>(&a.value))
                    with.emplace_back(*s);
                else
                    with.push_back(conv(std::get<FormattedText>(a.value)));
            }
            o.push_back("with", std::move(with));
        }
        const Style& s = t.style();
        if (s.color)
            o.push_back("color",
                        s.color->name ? *s.color->name : fmt::format("#{:06X}", s.color->value));
        // These tests ask whether the value is set, not whether it is true: an italic of false is
        // still written as false, and an unset one is left out.
        if (s.bold) o.push_back("bold", *s.bold);
        if (s.italic) o.push_back("italic", *s.italic);
        if (s.underlined) o.push_back("underlined", *s.underlined);
        if (!t.siblings().empty()) {
            platform::json::Array extra;
            for (const auto& sib : t.siblings()) extra.push_back(conv(sib));
            o.push_back("extra", std::move(extra));
        }
        return platform::json::Value(std::move(o));
    };
    return platform::json::write(conv(text));
}

void BM_JsonToComponent(benchmark::State& state) {
    const std::string json = as_json(chat_line());
    for (auto _ : state) {
        auto text = formatted_text_from_json_text(json);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_JsonToComponent);

void BM_NbtToComponent(benchmark::State& state) {
    calyra_buf::WriteBuf bytes;
    (void)nbt::write_network_nbt(formatted_text_to_nbt(chat_line()), bytes);
    for (auto _ : state) {
        // Reading moves the cursor forward, so each pass makes a new one over the same bytes.
        calyra_buf::Cursor c(bytes);
        auto text = read_formatted_text_nbt(c);
        benchmark::DoNotOptimize(text);
    }
    // Encoded size times passes, so the rate is in bytes of NBT read and not in the size of the
    // resulting component.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_NbtToComponent);

}  // namespace

BENCHMARK_MAIN();
