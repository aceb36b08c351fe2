#pragma once
class QWidget;

namespace platform {

// Centres a top-level window on its screen (the primary screen before it is first shown).
void CenterOnScreen(QWidget& window);

}  // namespace platform
