#include "admin/shell/EditorStandIns.h"

#include "platform/engine/Log.h"

namespace virel::admin {

using engine::Debug;
using engine::LogSafe;

void ImportCSV::OnExportBtnClicked(const Kyt::Data::SavedFormula& formula) {
    Debug::Log("[ImportCSV] Exporting scent " + LogSafe(formula.name));
}

}  // namespace virel::admin
