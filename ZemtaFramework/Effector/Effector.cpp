// CEffector: an active, invisible entity that DestroyEffectors recognises.
#include "ZemtaFramework/Effector/Effector.h"

namespace ZemtaFramework {

CEffector::CEffector()
{
    SetActive(true);
    SetVisible(false);
}

bool CEffector::IsEffector() const
{
    return true;
}

} // namespace ZemtaFramework
