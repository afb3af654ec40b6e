/*
 * Declares every option with CLI11, parses the arguments and hands back either the raw texts or a
 * CliExit. Each valued option collects into its own vector in RawClientArgs, so the code after the
 * parse can see how often it was given. Control runs in a fixed order: declare, parse, translate
 * the parser's exceptions, then check repeats, exclusions and the two required options. Flags have
 * no field bound to them, so their counts are copied into the booleans last.
 */
#include "client/shell/cli_options.hpp"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

namespace client::shell::detail {
namespace {

// The two options outside the brackets are the ones read_client_options insists on.
constexpr std::string_view usage_line =
    "Kullanım: quenk-client [SEÇENEKLER] --adres ADDRESS --ad USERNAME";

}  // namespace

CliExit usage_error(std::string_view message) {
    return CliExit{
        2, {}, fmt::format("hata: {}\n\n{}\n\nAyrıntılar için --help.\n", message, usage_line)};
}

std::variant<RawClientArgs, CliExit> read_client_options(const std::vector<std::string>& args) {
    CLI::App app{"QUENK C++ istemcisi (deneme)", "quenk-client"};
    // The parser's own texts: the group heading comes from the options'
    // defaults, so it is set before the first option (the help flag) is made.
    app.option_defaults()->group("Seçenekler");
    app.set_version_flag("-V,--version", fmt::format("quenk-client {}", client_version),
                         "Sürüm bilgisini göster ve çık");
    app.set_help_flag("-h,--help", "Bu yardımı göster");
    // This is the formatter the app itself holds, so relabelling it changes what app.help() prints
    // later.
    auto fmt_ = app.get_formatter();
    fmt_->label("OPTIONS", "SEÇENEKLER");
    fmt_->label("Usage", "Kullanım");
    fmt_->label("REQUIRED", "GEREKLİ");
    fmt_->label("Excludes", "Birlikte verilemez");

    // Every value is taken as text and converted afterwards, so repeats and
    // bad values get this program's own messages.
    RawClientArgs raw;
    // Turning extra arguments off makes each occurrence take one value. `--paket a.zip --paket
    // b.zip` gives two entries in that order, while in `--paket a.zip b.zip` the second name is
    // left over and ends as an unexpected argument.
    auto text = [&](const char* name, std::vector<std::string>& into, const char* value_name,
                    const char* help) {
        return app.add_option(name, into, help)->type_name(value_name)->allow_extra_args(false);
    };
    // Options that may be given at most once, tested after the parse. A new option must be added
    // here too, or its repeats pass unnoticed.
    std::vector<CLI::Option*> single;
    single.push_back(text("--adres", raw.address, "ADDRESS",
                          "Sunucu adresi: `ana-makine:port` (port verilmezse 25565)"));
    single.push_back(text("--ad", raw.username, "USERNAME", "Oyuncu adı (çevrimdışı hesap)"));
    single.push_back(text("--jar", raw.jar, "CLIENT_JAR",
                          "Oyunun istemci jar'ı. Verilmezse launcher'ın klasöründeki kullanılır"));
    // Kept out of `single` because packs may repeat; the pointer is needed for the exclusion check
    // below.
    auto* pack_opt = text("--paket", raw.packs, "PACKS",
                          "Doku paketi (zip); birden çok verilebilir, sonraki öncekini örter. "
                          "Verilmezse launcher'ın önbelleğe koyduğu en yeni paket kullanılır");
    auto* no_pack = app.add_flag("--paket-yok")
                        ->description("Doku paketi yükleme (silahlar ve QUENK sesleri olmaz)");
    single.push_back(no_pack);
    single.push_back(
        text("--depo", raw.depot, "ASSET_STORE",
             "Oyunun varlık deposu (sesler). Verilmezse launcher'ın `assets` klasörü"));
    auto* settings_opt =
        text("--ayarlar", raw.settings, "SETTINGS",
             "Ayar dosyası. Verilmezse launcher'ın klasöründe `client/options.json`");
    single.push_back(settings_opt);
    auto* no_settings =
        app.add_flag("--ayarlar-yok")
            ->description(
                "Ayar dosyasını okuma ve yazma: varsayılan ayarlarla aç (denemeler için)");
    single.push_back(no_settings);
    single.push_back(text("--oturum", raw.session, "SESSION_FILE",
                          "Oturum jetonunun yazılacağı dosya (launcher verir: `<launcher "
                          "kökü>/oturum/<ad>.json`). Sunucu oyunda jeton verirse buraya yazılır; "
                          "launcher DRC bakiyesini onunla sorar. Verilmezse jeton istenmez"));
    // The default string is only for the help text: without the option raw.size stays empty.
    single.push_back(text("--boyut", raw.size, "SIZE", "Pencere boyutu, `GENİŞLİKxYÜKSEKLİK`")
                         ->default_str("1280x720"));
    auto* vsync = app.add_flag("--vsync")->description(
        "Bu açılış için: kare hızını ekranın yenileme hızına bağla");
    single.push_back(vsync);
    single.push_back(text("--fov", raw.fov, "FOV", "Bu açılış için: dikey görüş açısı (derece)"));
    single.push_back(
        text("--gorus", raw.view, "VIEW_DISTANCE", "Bu açılış için: görüş uzaklığı (chunk)"));
    auto* mute = app.add_flag("--sessiz")->description("Bu açılış için: sesi kapat");
    single.push_back(mute);
    single.push_back(
        text("--fps-kayit", raw.fps_log, "FPS_LOG", "Saniyede bir FPS satırı yazılacak dosya"));
    single.push_back(text("--senaryo", raw.script, "SCRIPT",
                          "Deneme: klavye yerine oynatılacak adımlar, örnek "
                          "`bekle:2;ileri:2;don:90;ileri+kos:1;zipla:0.2`"));
    auto* background = app.add_flag("--arka-plan")
                           ->description("Deneme: pencere odak almadan açılır, fareyi yakalamaz");
    single.push_back(background);

    // CLI11's vector overload takes its arguments from the back, so they are handed over in
    // reverse: `--ad x` goes in as `x`, `--ad`.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // Help and version also arrive as exceptions. All the types caught here derive from
    // CLI::ParseError, so that handler has to stay last or it would swallow the others and turn a
    // help request into code 2.
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return CliExit{0, app.help(), {}};
    } catch (const CLI::CallForAllHelp&) {
        return CliExit{0, app.help(), {}};
    } catch (const CLI::CallForVersion&) {
        return CliExit{0, fmt::format("quenk-client {}\n", client_version), {}};
    } catch (const CLI::ExtrasError&) {
        std::string extras;
        for (const auto& r : app.remaining()) extras += (extras.empty() ? "" : " ") + r;
        return usage_error(fmt::format("beklenmeyen argüman: {}", extras));
    } catch (const CLI::ArgumentMismatch& e) {
        return usage_error(fmt::format("seçeneğin değeri eksik ({})", e.what()));
    } catch (const CLI::ParseError& e) {
        return usage_error(e.what());
    }

    // The count is the number of values collected, so `--fov 70 --fov 90` gives 2 and is refused.
    // The first repeated option in the order of `single` is the one reported.
    for (auto* opt : single)
        if (opt->count() > 1)
            return usage_error(fmt::format("`{}` birden çok kez verilemez", opt->get_name()));
    // Exclusions are tested on the counts, so the order of the two options on the command line
    // makes no difference.
    if (no_pack->count() && pack_opt->count())
        return usage_error("`--paket-yok` ile `--paket` birlikte verilemez");
    if (no_settings->count() && settings_opt->count())
        return usage_error("`--ayarlar-yok` ile `--ayarlar` birlikte verilemez");
    // Neither option is marked as required for the parser, so absence shows only as an empty
    // vector here. When both are missing, the message names --adres.
    if (raw.address.empty()) return usage_error("gerekli seçenek verilmedi: --adres ADDRESS");
    if (raw.username.empty()) return usage_error("gerekli seçenek verilmedi: --ad USERNAME");

    raw.no_pack = no_pack->count() > 0;
    raw.no_settings = no_settings->count() > 0;
    raw.vsync = vsync->count() > 0;
    raw.mute = mute->count() > 0;
    raw.background = background->count() > 0;
    return raw;
}

}  // namespace client::shell::detail
