/* Result codes of the printer library and of the IO port library, and their message texts.
 *
 * 0 is success, negative values are failures. Codes are ABI: they are never renumbered.
 * The table below is the single source of the constants and of both message languages. */
#ifndef ZOLT_RESULT_H
#define ZOLT_RESULT_H

#include "zolt_export.h"

/* RESULT(name, value, English text, Chinese text, description)
 *
 * The two texts are what PrtFormatError gives for the code. ZOLT_NO_MESSAGE in place of both marks a
 * code without a message of its own: PrtFormatError gives it the texts for unknown codes. The
 * description is one line of English for developers and tools (zolt_result_describe); every code has
 * one. The library checks at build time that no two rows share a value. New codes go in their
 * family's range: -600..-699 pictures, -700..-799 text and layout, -1200..-1299 status and job
 * confirmation. */
#define ZOLT_NO_MESSAGE ((const char *)0)

/* An X-macro: the argument RESULT is the name of a five-parameter macro, and the table expands it
   once for each row, so one list can yield constants, lookups or checks that cannot drift apart.
   Rows are joined by backslashes, so a new last row needs a backslash added to the row before it,
   and a // comment inside would swallow the rows after it. Commas within string literals do not
   split arguments, and adjacent literals such as those of PRT_ERR_HANDLE merge into one text. A
   macro that uses the message columns must allow for null pointers: PRT_ERR_IMAGE_OPEN,
   PRT_ERR_IMAGE_READ and PRT_ERR_REPLY_FORMAT have no messages, only descriptions. */
#define ZOLT_RESULT_TABLE(RESULT)                                                                          \
  RESULT(PRT_OK, 0, "The operation completed successfully.", "操作成功完成。",                              \
         "Success")                                                                                         \
  RESULT(PRT_ERR_PARAM, -1, "Parameter is error. Please check the parameter is corrected.",                 \
         "参数错误。请检查参数是否正确！",                                                                  \
         "An argument is out of range, a required pointer is NULL, or the arguments contradict each other") \
  RESULT(PRT_ERR_BUFFER, -2, "There is not enough buffer. Please enlarge the buffer size.",                 \
         "缓存不足。请增加缓存大小！",                                                                      \
         "The caller's buffer or the command buffer has no room for the result")                            \
  RESULT(PRT_ERR_MODEL_TYPE, -3, "Printer model type is error. Please use the printer with expected type.", \
         "打印机类型错误。请选择正确的打印机预设类型！",                                                    \
         "The printer model has no such command (a receipt command for a label model, or the reverse)")     \
  RESULT(PRT_ERR_UNSUPPORTED_PRINTER, -4,                                                                   \
         "Does not support this printer. Please use the supported printer.",                                \
         "不支持当前打印机。请使用支持的打印机！",                                                          \
         "The printer model lacks the feature asked for (page mode, for one)")                              \
  RESULT(PRT_ERR_HANDLE, -6,                                                                                \
         "The handle value specified is incorrect. Please confirm the handle value is initialed "           \
         "correctly and not been destroied.",                                                               \
         "指定句柄发生错误。请确认句柄值是否正确和句柄是否被关闭！",                                        \
         "The handle is NULL, was never created, or has been destroyed")                                    \
  RESULT(PRT_ERR_NOT_IMPLEMENTED, -7, "Program not implemented. Please confirmed with software supplier.",  \
         "未实现该功能。请与软件供应商确认是否实现该功能！",                                                \
         "The operation is part of the interface but this library does not implement it")                   \
  RESULT(PRT_ERR_UNKNOWN_MODEL, -8,                                                                         \
         "Unable to identify the printer model. Please correct the printer model.",                         \
         "无法识别的打印机型号。请使用正确的打印机型号！",                                                  \
         "No catalogue row has this model name or id (names are case-sensitive; zolt_model_at lists them)") \
  RESULT(PRT_ERR_NO_MEMORY, -9, "There is not enough memory. Please add available memory.",                 \
         "计算机内存不足。请增加可用内存！",                                                                \
         "An allocation failed; what the call would have changed is left as it was")                        \
  RESULT(PRT_ERR_NOT_TARGET_PRINTER, -10,                                                                   \
         "There is not the target printer. Please replace it with one target printer.",                     \
         "不是指定的打印机。请更换为指定打印机！",                                                          \
         "The connected printer is not the model the handle was made for")                                  \
  RESULT(PRT_ERR_ENVIRONMENT, -11,                                                                          \
         "Environment does not configure correct. Please confim the environment is correct.",               \
         "环境配置错误。请正确配置环境！",                                                                  \
         "The system lacks something the library needs to run")                                             \
  RESULT(PRT_ERR_IMAGE_OPEN, -20, ZOLT_NO_MESSAGE, ZOLT_NO_MESSAGE,                                         \
         "The image file cannot be opened: missing, not readable, or its name does not convert exactly")    \
  RESULT(PRT_ERR_IMAGE_LOAD, -21, "Loading image error. Please check the image file path or image format.", \
         "加载图片失败。请确认图片路径或格式是否正确！",                                                    \
         "The image file cannot be loaded")                                                                 \
  RESULT(PRT_ERR_IMAGE_READ, -22, ZOLT_NO_MESSAGE, ZOLT_NO_MESSAGE,                                         \
         "The image file is cut short, damaged, or not an uncompressed BMP of 8 or 24 bits per pixel")      \
  RESULT(PRT_ERR_IMAGE_SIZE, -25, "Image size out of range. Please check image.",                           \
         "图片大小超出范围。请确认图片的大小是否有效！",                                                    \
         "The image is empty, wider than the model's paper, or taller than the command can carry")          \
  RESULT(PRT_ERR_REPLY_FORMAT, -30, ZOLT_NO_MESSAGE, ZOLT_NO_MESSAGE,                                       \
         "The printer's reply does not have the form its question asks for")                                \
  RESULT(PRT_ERR_PRINT, -100, "ZOLT print error.", "ZOLT 打印错误！",                                       \
         "The printer failed to print")                                                                     \
  RESULT(PRT_ERR_DRIVER_DATA, -101, "Drive data error. Please reinstall the correct driver.",               \
         "驱动数据错误。请重新安装正确的驱动程序！",                                                        \
         "The driver's data is damaged")                                                                    \
  RESULT(PRT_ERR_DRIVER_STATE, -102, "Drive printer state error.\nPlease check printer state.",             \
         "驱动打印机状态错误。\n请检查打印机状态！",                                                        \
         "The driver reports the printer in a state it cannot print in")                                    \
  RESULT(PRT_ERR_IO, -300,                                                                                  \
         "IO port error.\nPlease confirm the validity of a serial port and configuration.",                 \
         "IO错误。\n请确认IO和IO配置的有效性！",                                                            \
         "The port failed in a way no more precise code names")                                             \
  RESULT(PRT_ERR_IO_SETTING, -301, "IO invalid setting.\nPlease confirm IO port configuration.",            \
         "IO错误：配置无效。\n请确认端口的配置！",                                                          \
         "The port description or one of its options is not understood (see the kinds in zolt_io.h)")       \
  RESULT(PRT_ERR_IO_NAME_TOO_LONG, -302, "IO name too long.\nPlease reset the port name.",                  \
         "IO错误：端口名过长。\n请重新设置端口名！",                                                        \
         "The port description, host name or device path is longer than the port kind accepts")             \
  RESULT(PRT_ERR_IO_SYSTEM_VERSION, -304, "Operating system version is too low.\nPlease update version.",   \
         "IO错误：操作系统版本过低。\n请更新版本！",                                                        \
         "The operating system is too old for this port kind")                                              \
  RESULT(PRT_ERR_IO_INVALID_HANDLE, -308, "IO invalid handle.", "IO错误：无效句柄",                         \
         "The port object is NULL or not a port")                                                           \
  RESULT(PRT_ERR_IO_NOT_OPEN, -309, "IO port not open.\nPlease open the IO port.",                          \
         "IO错误：端口未打开。\n请先打开端口！",                                                            \
         "The port is not open: open it (PrtPortOpen) before writing or asking the printer")                \
  RESULT(PRT_ERR_IO_ALREADY_OPEN, -310, "IO port already open.\nPlease close and try again to open.",       \
         "IO错误：端口已打开。\n请先关闭再尝试打开！",                                                      \
         "The port is open already: close it before opening it again")                                      \
  RESULT(PRT_ERR_IO_OPEN_FAILED, -311,                                                                      \
         "IO port open failed.\nPlease confirm the configuration is correct.",                              \
         "IO错误：打开失败。\n请确认配置是否正确！",                                                        \
         "The device of the port cannot be opened (missing, no access right, or in use)")                   \
  RESULT(PRT_ERR_IO_GET_ATTRIBUTES, -312, "Get IO port attributes error.\nPlease get back again.",          \
         "IO错误：获取属性错误。\n请重新获取！",                                                            \
         "The serial line's settings cannot be read")                                                       \
  RESULT(PRT_ERR_IO_SET_ATTRIBUTES, -313, "Set IO port attributes error.\nPlease reset.",                   \
         "IO错误：设置属性错误。\n请重新设置！",                                                            \
         "The serial line's settings cannot be applied")                                                    \
  RESULT(PRT_ERR_IO_WRITE_FAILED, -321, "IO port write failed.\nPlease confirm IO port is open.",           \
         "IO错误：写入数据失败。\n请确认端口是否打开！",                                                    \
         "Writing to the port failed: the peer closed the connection or the device went away")              \
  RESULT(PRT_ERR_IO_WRITE_TIMEOUT, -322, "IO port write timeout.\nPlease write again.",                     \
         "IO错误：写入数据超时。\n请重新写入数据！",                                                        \
         "The printer took no more bytes within the write timeout (paper out, cover open, or stalled)")     \
  RESULT(PRT_ERR_IO_READ_FAILED, -331, "IO port read failed.\nPlease confirm IO port is open.",             \
         "IO错误：读取失败。\n请确认端口是否打开！",                                                        \
         "Reading from the port failed: the peer closed the connection or the device went away")            \
  RESULT(PRT_ERR_IO_READ_TIMEOUT, -332, "IO port read timeout.\nPlease read again.",                        \
         "IO错误：读取数据超时。\n请重新读取！",                                                            \
         "The printer sent no answer within the read timeout (the port option timeout=MS sets it)")         \
  RESULT(PRT_ERR_IO_FLUSH, -341, "IO flush failed.", "IO错误：刷新缓冲失败。",                              \
         "The port's buffers cannot be flushed")                                                            \
  RESULT(PRT_ERR_IO_BAUD_RATE, -351, "IO serial invalid baudrate.\nPlease reset.",                          \
         "无效串口波特率。\n请重新设置！",                                                                  \
         "The serial line does not take this baud rate")                                                    \
  RESULT(PRT_ERR_IO_NETWORK, -352,                                                                          \
         "Cannot connect the target network printer.\nPlease confirm the network printer is online "        \
         "and in the same network.",                                                                        \
         "网卡连接失败。\n请确认网络打印机处于可连接状态！",                                                \
         "No TCP connection to the printer: the host does not resolve, or nothing listens on its port")     \
  RESULT(PRT_ERR_IO_HANDSHAKE, -361, "IO serial invalid handshake.\nPlease reset.",                         \
         "无效握手协议。\n请重新设置！",                                                                    \
         "The serial flow control is not one of none, soft, hard or dtrdsr, or the line refuses it")        \
  RESULT(PRT_ERR_USB_PATH, -371, "Invalid usb path.\nPlease reset.", "无效USB路径。\n请重新设置！",         \
         "The USB device path or vendor and product ids are not in the accepted form")                      \
  RESULT(PRT_ERR_USB_NOT_FOUND, -372,                                                                       \
         "Usb Device not found.\nPlease confirm the target printer is connected and power on.",             \
         "未找到USB设备。\n请确认已连接指定的USB打印机并打开电源！",                                        \
         "No USB printer with that path or those ids is connected")                                         \
  RESULT(PRT_ERR_USB_BUSY, -373, "Usb device busy.\nPlease wait.", "USB设备运行中。\n请稍候操作！",         \
         "The USB printer is claimed by another program or driver")                                         \
  RESULT(PRT_ERR_MSR_NOT_READY, -401, "MSR track not ready.Please first enter into the MSR read mode.",     \
         "未进入读MSR模式。请先进入MSR读模式！",                                                            \
         "The magnetic stripe reader is not in read mode")                                                  \
  RESULT(PRT_ERR_SMART_CARD_NOT_READY, -411,                                                                \
         "Smart card not ready. Please first enter into the Smart card read mode.",                         \
         "未进入读SCR模式。请先进入读SCR模式！",                                                            \
         "The smart card reader is not in read mode")                                                       \
  RESULT(PRT_ERR_SET_ENCRYPT_HEAD, -501, "Error set Encrypt head. Please retry.",                           \
         "磁头加密设置错误。请重新设置！",                                                                  \
         "The reader head's encryption cannot be set")                                                      \
  RESULT(PRT_ERR_DECRYPT_HEAD, -511, "Error decrypt head data. Please retry.",                              \
         "磁头信息解密异常。请重读！",                                                                      \
         "The reader head's data cannot be decrypted")                                                      \
  RESULT(PRT_LIBUSB_SUCCESS, -1100, "The LIBUSB operation completed successfully.", "LIBUSB执行成功。",     \
         "libusb's success (0) in the shifted range; the library does not return it")                     \
  RESULT(PRT_ERR_LIBUSB_IO, -1101, "LIBUSB: IO error. Please check IO settings.",                           \
         "LIBUSB：IO 错误。请查看IO设置！",                                                                 \
         "libusb: input/output error on the USB device")                                                    \
  RESULT(PRT_ERR_LIBUSB_INVALID_PARAM, -1102,                                                               \
         "LIBUSB error: Invalid param. Please check the parameters are corrected.",                         \
         "LIBUSB：无效参数。请检查参数是否正确！",                                                          \
         "libusb: invalid parameter")                                                                       \
  RESULT(PRT_ERR_LIBUSB_ACCESS, -1103,                                                                      \
         "LIBUSB：IO Access Error. Please confirm have assigned access right.",                             \
         "LIBUSB：IO访问错误。请确认访问权限！",                                                            \
         "libusb: no access right to the USB device (udev rules or group membership)")                      \
  RESULT(PRT_ERR_LIBUSB_NO_DEVICE, -1104, "LIBUSB：No IO Device. Please confirm the deviced has connected.", \
         "LIBUSB：没有IO设备。",                                                                            \
         "libusb: the USB device was disconnected")                                                         \
  RESULT(PRT_ERR_LIBUSB_NOT_FOUND, -1105, "LIBUSB: No found IO device. Please attach the IO device.",       \
         "LIBUSB：查找不到IO设备。请确认已连接IO设备！",                                                    \
         "libusb: the USB entity (interface or endpoint) was not found")                                    \
  RESULT(PRT_ERR_LIBUSB_BUSY, -1106, "LIBUSB: IO busy. Please execute lately.",                             \
         "LIBUSB：IO 忙。请稍后重试！",                                                                     \
         "libusb: the USB device or interface is busy (claimed by another driver)")                         \
  RESULT(PRT_ERR_LIBUSB_TIMEOUT, -1107,                                                                     \
         "LIBUSB: IO Timeout.Please check the device is operating normally and the timeout "                \
         "setting is correct.",                                                                             \
         "LIBUSB：超时错。请查看打印机是否正常以及超时设置是否正确！",                                      \
         "libusb: the USB transfer timed out")                                                              \
  RESULT(PRT_ERR_LIBUSB_OVERFLOW, -1108, "LIBUSB: overflow error.", "LIBUSB：溢出错误。",                   \
         "libusb: the USB device sent more data than asked for")                                            \
  RESULT(PRT_ERR_LIBUSB_PIPE, -1109, "LIBUSB error: pipe error.", "LIBUSB错误：管道异常。",                 \
         "libusb: the USB endpoint stalled (pipe error)")                                                   \
  RESULT(PRT_ERR_LIBUSB_INTERRUPTED, -1110, "LIBUSB error:  Operate interrupted.Please try again.",         \
         "LIBUSB错误：操作中断。请重新操作！",                                                              \
         "libusb: the call was interrupted by a signal")                                                    \
  RESULT(PRT_ERR_LIBUSB_NO_MEMORY, -1111, "LIBUSB error: No memory.Please check memory state.",             \
         "LIBUSB错误：内存不足。请检查内存状态！",                                                          \
         "libusb: out of memory")                                                                           \
  RESULT(PRT_ERR_LIBUSB_NOT_SUPPORTED, -1112,                                                               \
         "LIBUSB error: Not supported. Please check current operation.",                                    \
         "LIBUSB错误：不支持当前操作。请检查当前操作！",                                                    \
         "libusb: the operation is not supported on this system")                                           \
  RESULT(PRT_ERR_LIBUSB_OTHER, -1199, "LIBUSB Unknow Error.", "LIBUSB未知错误。",                           \
         "libusb: an error libusb does not name")                                                           \
  RESULT(PRT_ERR_STATUS_BACK_OFF, -1200,                                                                    \
         "Automatic status back is not enabled.\nPlease enable status back first.",                         \
         "未启用自动状态返回。\n请先启用自动状态返回！",                                                    \
         "The state was asked for, but status back is not enabled on this port (PrtEnableStatusBack)")      \
  RESULT(PRT_ERR_JOB_PAPER_END, -1201,                                                                      \
         "The printer ran out of paper before the job was printed.\nPlease load paper.",                    \
         "打印机缺纸，作业未能打印完。\n请装入纸张！",                                                      \
         "A status packet said paper end while the job was confirmed; the rest prints after a refill")      \
  RESULT(PRT_ERR_JOB_COVER_OPEN, -1202,                                                                     \
         "The printer cover is open; the job was not printed.\nPlease close the cover.",                    \
         "打印机盖已打开，作业未能打印完。\n请合上机盖！",                                                  \
         "A status packet said the cover is open while the job was confirmed")                              \
  RESULT(PRT_ERR_JOB_OFFLINE, -1203,                                                                        \
         "The printer went off line before the job was printed.\nPlease check the printer.",                \
         "打印机已脱机，作业未能打印完。\n请检查打印机！",                                                  \
         "A status packet said off line (not while feeding by the button) while the job was confirmed")     \
  RESULT(PRT_ERR_JOB_CUTTER_ERROR, -1204,                                                                   \
         "The auto-cutter failed; the job was not finished.\nPlease check the cutter.",                     \
         "自动切刀出错，作业未能完成。\n请检查切刀！",                                                      \
         "A status packet reported an auto-cutter error while the job was confirmed")                       \
  RESULT(PRT_ERR_JOB_PRINTER_ERROR, -1205,                                                                  \
         "The printer reported an error; the job was not finished.\nPlease check the printer.",             \
         "打印机报告错误，作业未能完成。\n请检查打印机！",                                                  \
         "A status packet reported an unrecoverable or mechanical error while the job was confirmed")

/* Keeps the first two columns of a row and drops the three texts, so no string reaches the code
   from this expansion. The row of PRT_ERR_IO, for example, becomes PRT_ERR_IO = (-300), with the
   comma included, because the table puts no separators between its rows; the comma left after the
   last row is allowed in C99 and C++11 enumerator lists. The value is written out for each name,
   so inserting or moving a row does not shift the other codes. The macro is undefined straight
   after the enum, which leaves its name free for other uses. */
#define ZOLT_RESULT_ENUMERATOR(name, value, english, chinese, description) name = (value),
/* The enumerators are unscoped, so their names enter the surrounding scope in C++ as in C, and a
   repeated name stops the build. A repeated value would not, since an enum accepts it, which is
   why uniqueness of values needs its own check. Being enumerators and not macros, the names cannot
   be tested in #if, where each would count as 0. The functions pass codes as int32_t because they
   also take positive errno values, which have no enumerator here. The libusb rows follow
   PRT_LIBUSB_BASE plus libusb's code: a timeout, -7, gives -1107, and libusb's catch-all error,
   -99, gives -1199. */
enum zolt_result_code { ZOLT_RESULT_TABLE(ZOLT_RESULT_ENUMERATOR) };
#undef ZOLT_RESULT_ENUMERATOR

/* libusb's own result codes are reported shifted by this base (its -1 becomes -1101). */
#define PRT_LIBUSB_BASE (-1100)

/* Only function declarations need this block, so the table and the enum stay outside it. For
   PrtFormatError, offsets count bytes while the text is made of two-byte units: "IO flush failed."
   has 16 characters and fills 32 bytes, so begin 0 and end 34 leave one zero unit as terminator,
   whereas end 32 leaves none. A full Windows language identifier such as 0x0804 is not the 4 that
   selects Chinese; its low ten bits are. Read zolt_last_error_origin straight after the failing
   call, on the same thread, since a later failure replaces the record and a later success leaves
   an old one standing. */
ZOLT_EXTERN_C_BEGIN

/* Writes the message text of a result code as UTF-16 into buffer[begin, end) (byte offsets), after
 * zero-filling that span; no terminator is added beyond the zeros. `language` is a primary language
 * identifier: exactly 4 selects Chinese, 0 the user's default language (for codes 0 or below).
 * Positive codes give the C library's text for that errno value. */
ZOLT_API int32_t PrtFormatError(int32_t code, uint32_t language, void *buffer, uint32_t begin,
                                uint32_t end) ZOLT_NOEXCEPT;

/* The constant's name of a result code ("PRT_ERR_IO_NOT_OPEN"), for logs and tools. A positive code
 * (an errno value) gives the errno constant's name ("ENOENT"); a code the library does not know gives
 * "unknown". Never NULL; the text is constant. */
ZOLT_API const char *zolt_result_name(int32_t code) ZOLT_NOEXCEPT;

/* One line of English saying what a result code means and, where it helps, what to check; it covers
 * the codes without a message of their own too. A positive code gives the C library's English text for
 * that errno value. Never NULL; the text is constant. PrtFormatError gives the message for users. */
ZOLT_API const char *zolt_result_describe(int32_t code) ZOLT_NOEXCEPT;

/* Where the library made the last failure on the calling thread, for finding out why a call was
 * refused: sets *file to the source file ("src/helper/print_feed_cut.cpp") and *line, and returns that
 * failure's result code; 0 (and "") when none was noted. Compare the code with the one your call
 * returned: success does not clear the record, and a failure passed up from elsewhere (a system call,
 * libusb) may have no place of its own. Failures are noted in debug builds of the library, and in any
 * build when the environment variable ZOLT_TRACE_ERRORS is 1 (read at the first failure). Either
 * pointer may be NULL. It is part of the IO library, which programs link beside the printer library. */
ZOLT_API int32_t zolt_last_error_origin(const char **file, uint32_t *line) ZOLT_NOEXCEPT;
/* How both libraries note a failure for zolt_last_error_origin (file a string of static storage);
 * nothing is noted while tracing is off. Applications have no need to call it. */
ZOLT_API void zolt_note_error_origin(int32_t code, const char *file, uint32_t line) ZOLT_NOEXCEPT;

/* Pairs with ZOLT_EXTERN_C_BEGIN and has to come before the closing #endif of the include guard,
   so that both are skipped together on a second inclusion and a file that includes this header is
   not left inside the block. New function declarations belong above this line. */
ZOLT_EXTERN_C_END

#endif
