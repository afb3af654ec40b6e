#pragma once
// Every text of the GUI library that reaches the player or the log, in one
// place: the errors of the sprite atlas, images and pipelines, and the
// warnings printed when a part of the GUI falls back.

#include "client/gui/gui_error.hpp"
#include "client/gui/sprite_sizes.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace client::gui::texts {

// "Oyunun dosyalarında {} yok."
GuiError missing_game_file(std::string_view path);
// "Oyunun dosyası ({}) okunamadı: {}"
resources::ResourceError unreadable_game_file(std::string_view path,
                                              resources::ResourceError::Parse::Detail fault);
// "{} atlasa sığmıyor ({} × {})."
GuiError does_not_fit_atlas(std::string_view label, std::uint32_t width, std::uint32_t height);
// "arayüz dokusu ({} × {}) ekran kartının sınırından ({}) büyük"
GuiError atlas_beyond_device(std::uint32_t size, std::uint32_t limit);
// "Boru hattı tanımı yok: {}"
GuiError no_pipeline_definition(std::string_view id);
// "DynamicTransforms tamponu yok"
GuiError no_dynamic_transforms();
// "Köşe biçimi yok: {}"
GuiError no_vertex_format(std::string_view name);

// "Oyunun dosyası ({})": the subject of a game file's read failure.
std::string game_file_subject(std::string_view path);

// A sprite whose image cannot be had: the missing texture is drawn.
std::string sprite_missing(std::string_view path, const GuiError& error);
// The GUI atlas's sprites that do not all fit at their size: those with a
// side longer than `cap` are drawn at most cap × cap, one example named.
std::string sprites_drawn_smaller(std::uint32_t cap, std::string_view path, std::uint32_t width,
                                  std::uint32_t height, std::uint32_t drawn_width,
                                  std::uint32_t drawn_height);
// The GUI atlas's sprites that do not all fit at what the window's largest
// GUI scale shows of them: they keep what `scale` shows, one example named.
std::string sprites_kept_for_scale(std::uint32_t max_scale, std::uint32_t scale,
                                   std::string_view path, std::uint32_t width, std::uint32_t height,
                                   std::uint32_t drawn_width, std::uint32_t drawn_height);
// The window's GUI scale `scale` past the one its images were kept for,
// `kept_scale`: `count` images its screens draw with fewer texels than they
// could show, one example named.
std::string gui_scale_beyond_kept(std::uint32_t scale, std::uint32_t kept_scale, std::size_t count,
                                  const TexelLoss& example);
// A pack's sprite metadata that does not read: the sprite is drawn unscaled.
std::string sprite_meta_ignored(const GuiError& error);
// A pack's sprite metadata with sizes or borders that cannot be drawn.
std::string sprite_meta_unusable(std::string_view path);
// The game GUI could not be installed; the legacy HUD is drawn.
std::string game_gui_fallback(const GuiError& error);
// A frame's GUI geometry beyond its vertex limit: what fits is drawn.
std::string gui_geometry_cut(std::uint64_t bytes, std::uint64_t limit);
// A whole GUI texture with a side beyond the device's: the missing texture is
// drawn.
std::string gui_texture_beyond_device(std::string_view id, std::uint32_t width,
                                      std::uint32_t height, std::uint32_t limit);
// The world text's pipelines could not be made; no text is drawn in the world.
std::string world_text_fallback(const GuiError& error);

inline constexpr std::string_view sprite_label = "Arayüz dokusu";

}  // namespace client::gui::texts
