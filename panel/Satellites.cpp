/*
 * Holds one no-op object for each service interface; a new Satellites points at these, so callers
 * can use every pointer without a null check.
 */
#include "panel/Satellites.h"

#include "panel/PanelCommands.h"

namespace talvoro {

namespace {

MemoryServices g_noMemory;
AudioServices g_noAudio;
ScanServices g_noScan;
IntegrationServices g_noIntegration;
PttServices g_noPtt;
SplitServices g_noSplit;

} // namespace

AudioServices& PanelCommands::Audio() { return g_noAudio; }

Satellites::Satellites()
    : memory(&g_noMemory), audio(&g_noAudio), scan(&g_noScan), integration(&g_noIntegration), ptt(&g_noPtt),
      split(&g_noSplit)
{
}

} // namespace talvoro
