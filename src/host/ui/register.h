// Registers the UI components: Canvas, UiRect, UiImage, UiText, UiButton, UiWorldAnchor, UiPauseScreen.
#pragma once

namespace host::ui {

/// Idempotent; tests and the program call it before loading content.
void registerComponents();

}  // namespace host::ui
