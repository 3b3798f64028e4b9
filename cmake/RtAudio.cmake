# RtAudio 5.1.0 and RtMidi 5.0.0 from Debian's dpf-source copy, compiled unchanged for the
# standalone program's Windows build: DirectSound and ASIO, and WinMM for MIDI. RtAudio's ASIO
# backend compiles against our own ASIO host interface (plugkit/APP/rt/asio). Third-party code
# keeps its own flags: its warnings are off and its include folder is a system one.
set(PLUGKIT_RT_DIR /usr/share/dpf/distrho/src/jackbridge CACHE PATH "Folder holding rtaudio/ and rtmidi/")

if(NOT TARGET plugkit_rtaudio)
  set(plugkit_asio_dir ${PROJECT_SOURCE_DIR}/plugkit/APP/rt/asio)
  add_library(plugkit_asio_host STATIC ${plugkit_asio_dir}/AsioDriverList.cpp ${plugkit_asio_dir}/AsioHostCalls.cpp
                                       ${plugkit_asio_dir}/AsioDriverRequests.cpp)
  target_include_directories(plugkit_asio_host PUBLIC ${plugkit_asio_dir})
  target_include_directories(plugkit_asio_host PRIVATE ${PROJECT_SOURCE_DIR}) # the UTF-8 cut, header-only
  target_link_libraries(plugkit_asio_host PUBLIC ole32 advapi32)
  plugkit_warnings(plugkit_asio_host)

  add_library(plugkit_rtaudio STATIC ${PLUGKIT_RT_DIR}/rtaudio/RtAudio.cpp)
  target_include_directories(plugkit_rtaudio SYSTEM PUBLIC ${PLUGKIT_RT_DIR}/rtaudio)
  target_compile_definitions(plugkit_rtaudio PUBLIC __WINDOWS_DS__ __WINDOWS_ASIO__)
  target_compile_options(plugkit_rtaudio PRIVATE -w)
  target_link_libraries(plugkit_rtaudio PUBLIC plugkit_asio_host dsound ole32 winmm user32)

  add_library(plugkit_rtmidi STATIC ${PLUGKIT_RT_DIR}/rtmidi/RtMidi.cpp)
  target_include_directories(plugkit_rtmidi SYSTEM PUBLIC ${PLUGKIT_RT_DIR}/rtmidi)
  target_compile_definitions(plugkit_rtmidi PUBLIC __WINDOWS_MM__)
  target_compile_options(plugkit_rtmidi PRIVATE -w)
  target_link_libraries(plugkit_rtmidi PUBLIC winmm)
endif()
