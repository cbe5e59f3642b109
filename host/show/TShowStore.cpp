#include "TShowStore.h"

#include "TSceneList.h"

bool TShowStore::AutoAdvanceDue()
{
    TSceneList *scenes = SceneList();
    return scenes && scenes->CountdownDue();
}

void TShowStore::NextScene()
{
    if (TSceneList *scenes = SceneList())
        scenes->NextScene();
}

void TShowStore::ApplyModuleToAllScenes(TModule *module)
{
    if (TSceneList *scenes = SceneList())
        scenes->ApplyModuleToAllScenes(module);
}

void TShowStore::AddScene()
{
    if (TSceneList *scenes = SceneList())
        scenes->Add();
}

void TShowStore::StoreScene()
{
    if (TSceneList *scenes = SceneList())
        scenes->Store();
}

void TShowStore::RecallScene()
{
    if (TSceneList *scenes = SceneList())
        scenes->RecallSelected();
}

bool TShowStore::UndoStoreScene()
{
    TSceneList *scenes = SceneList();
    return scenes && scenes->UndoStore();
}

void TShowStore::ForgetStoreUndo()
{
    if (TSceneList *scenes = SceneList())
        scenes->ForgetUndoStore();
}
