/*
 * Holds the installed tree and the inspector's callbacks for the whole program, and maps field
 * kinds to tree images; the tree pointer is borrowed, so whoever installs a tree must reset it
 * before destroying it.
 */
#include "document/field_tree.h"

namespace {
TFieldTree* InstalledTree = nullptr;
}

TFieldTree* GetFieldTree()
{
    return InstalledTree;
}

void SetFieldTree(TFieldTree* tree)
{
    InstalledTree = tree;
}

int FieldKindTreeImage(int kind)
{
    switch (kind) {
    case 1:
        return 120;
    case 2:
        return 53;
    case 4:
        return 55;
    case 5:
        return 65;
    case 6:
        return 66;
    case 7:
        return 67;
    case 8:
        return 68;
    case 9:
        return 69;
    case 10:
        return 81;
    case 18:
        return 217;
    case 19:
        return 197;
    case 20:
        return 222;
    default:
        return 0;
    }
}

namespace {

// Created on first use, so asking before anything is installed yields empty functions.
TFieldTreeActions& TreeActions()
{
    static TFieldTreeActions actions;
    return actions;
}

} // namespace

void SetFieldTreeActions(TFieldTreeActions actions)
{
    TreeActions() = std::move(actions);
}

const TFieldTreeActions& FieldTreeActions()
{
    return TreeActions();
}
