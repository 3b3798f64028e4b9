# RtAudio 5.1.0 and RtMidi 5.0.0 from Debian's dpf-source copy, compiled unchanged for the
# standalone program's Windows build: DirectSound and WinMM only (no ASIO). Third-party code
# keeps its own flags: its warnings are off and its include folder is a system one.
set(PLUGKIT_RT_DIR /usr/share/dpf/distrho/src/jackbridge CACHE PATH "Folder holding rtaudio/ and rtmidi/")

if(NOT TARGET plugkit_rtaudio)
  add_library(plugkit_rtaudio STATIC ${PLUGKIT_RT_DIR}/rtaudio/RtAudio.cpp)
  target_include_directories(plugkit_rtaudio SYSTEM PUBLIC ${PLUGKIT_RT_DIR}/rtaudio)
  target_compile_definitions(plugkit_rtaudio PUBLIC __WINDOWS_DS__)
  target_compile_options(plugkit_rtaudio PRIVATE -w)
  target_link_libraries(plugkit_rtaudio PUBLIC dsound ole32 winmm user32)

  add_library(plugkit_rtmidi STATIC ${PLUGKIT_RT_DIR}/rtmidi/RtMidi.cpp)
  target_include_directories(plugkit_rtmidi SYSTEM PUBLIC ${PLUGKIT_RT_DIR}/rtmidi)
  target_compile_definitions(plugkit_rtmidi PUBLIC __WINDOWS_MM__)
  target_compile_options(plugkit_rtmidi PRIVATE -w)
  target_link_libraries(plugkit_rtmidi PUBLIC winmm)
endif()
