/*
 * Passes the scene calls on to the current program's scenes: steps, recall and countdown to
 * Playback, changes to Edits. SceneList is asked anew on each call, so a change of program needs
 * no rewiring here.
 */
#include "TShowStore.h"

#include "TSceneList.h"

// Each call moves the countdown on, so this is no plain query. Without scenes nothing is due.
bool TShowStore::AutoAdvanceDue()
{
    TSceneList *scenes = SceneList();
    return scenes && scenes->Playback().CountdownDue();
}

void TShowStore::NextScene()
{
    if (TSceneList *scenes = SceneList())
        scenes->Playback().NextScene();
}

void TShowStore::ApplyModuleToAllScenes(TModule *module)
{
    if (TSceneList *scenes = SceneList())
        scenes->Edits().ApplyModuleToAllScenes(module);
}

void TShowStore::AddScene()
{
    if (TSceneList *scenes = SceneList())
        scenes->Edits().Add();
}

void TShowStore::StoreScene()
{
    if (TSceneList *scenes = SceneList())
        scenes->Edits().Store();
}

void TShowStore::RecallScene()
{
    if (TSceneList *scenes = SceneList())
        scenes->Playback().RecallSelected();
}

bool TShowStore::UndoStoreScene()
{
    TSceneList *scenes = SceneList();
    return scenes && scenes->Edits().UndoStore();
}

void TShowStore::ForgetStoreUndo()
{
    if (TSceneList *scenes = SceneList())
        scenes->Edits().ForgetUndoStore();
}
