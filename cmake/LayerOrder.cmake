# The layers of src/ and what each may use besides itself (docs/architecture.md), from the bottom up:
# read by the link check (Layers.cmake) and the include check (CheckLayerIncludes.cmake). src/main,
# the program's entry, sits on top and may use every layer.
set(TALONEX_LAYERS base decode output device app ui win32 main)
set(TALONEX_BELOW_base "")
set(TALONEX_BELOW_decode base)
set(TALONEX_BELOW_output base decode)
set(TALONEX_BELOW_device base)
set(TALONEX_BELOW_app base decode output device)
set(TALONEX_BELOW_ui base decode output device app)
set(TALONEX_BELOW_win32 base decode output device app)
set(TALONEX_BELOW_main base decode output device app ui win32)
