#pragma once
// Registers the rows of controls of every kind with the row factories
// (FilterKindRegistry.h): the kinds that have their own row get it, the
// others the header row (validity, "[+]" and the name). The program calls it
// once before any filter panel opens a row; tests call it to get real rows.
void RegisterFilterRows();
