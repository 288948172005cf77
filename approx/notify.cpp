#include "approx/notify.h"

#include "platform/msgbox.h"

ApproxMessageBoxFn ApproxMessageBox = &plat::MessageBox;
bool LeastSetBoxShown = false;
