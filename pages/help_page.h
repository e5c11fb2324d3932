// The help page, opened with F1 on the course selection; F1, a click, Space, Enter or Esc
// closes it.
#pragma once

void showHelpPage();
