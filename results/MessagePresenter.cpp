// Where the shell commands and the properties pane report a failure to the user.
#include "results/MessagePresenter.h"

#include "results/MessageBoxPresenter.h"

namespace {

IMessagePresenter* g_presenter = nullptr;

}  // namespace

IMessagePresenter& GetMessagePresenter() {
  static CMessageBoxPresenter boxes;
  return g_presenter != nullptr ? *g_presenter : boxes;
}

void SetMessagePresenter(IMessagePresenter* presenter) { g_presenter = presenter; }
