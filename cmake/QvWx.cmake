# wxWidgets 3.2 as two interface targets: qv::wxbase for code that must
# run without a display (base, xml, net) and qv::wxgui for windows.
set(wxWidgets_CONFIG_OPTIONS --toolkit=gtk3)

find_package(wxWidgets 3.2 REQUIRED COMPONENTS xml net base)
add_library(qv_wxbase INTERFACE)
target_include_directories(qv_wxbase SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(qv_wxbase INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(qv_wxbase INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(qv_wxbase INTERFACE ${wxWidgets_LIBRARIES})
add_library(qv::wxbase ALIAS qv_wxbase)

unset(wxWidgets_LIBRARIES)
find_package(wxWidgets 3.2 REQUIRED COMPONENTS media html adv core xml net base)
add_library(qv_wxgui INTERFACE)
target_include_directories(qv_wxgui SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(qv_wxgui INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(qv_wxgui INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(qv_wxgui INTERFACE ${wxWidgets_LIBRARIES})
add_library(qv::wxgui ALIAS qv_wxgui)
