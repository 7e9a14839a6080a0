"""The product web service's retention endpoints as the uninstaller's tip windows meet them: SMS code,
bean claim and contact feedback. Form fields arrive URL-encoded in the ANSI code page of the caller.

sendSmsCode answers errno 0 for an eleven-digit number and remembers the code SMS_CODE for it; otherwise
errno 1. getBdouByUninstall answers errno 0 with login data when the code was sent to that number,
otherwise errno 1 "验证码错误". addFeedback answers errno 0 when one contact field is filled.
Tests replace any of these answers through /__control/answer (errors, silence, slowness...).
"""
import threading
import urllib.parse

SMS_CODE = "246810"
PATHS = ("/live/uninstall/sendSmsCode", "/live/uninstall/getBdouByUninstall", "/live/uninstall/addFeedback")

_lock = threading.Lock()
_codes = {}  # phone -> code sent


def _fields(body: bytes):
    values = urllib.parse.parse_qs(body.decode("latin-1"), keep_blank_values=True)
    return {k: v[0].encode("latin-1").decode("gbk", "replace") for k, v in values.items()}


def answer(path: str, body: bytes):
    fields = _fields(body)
    phone = fields.get("phone", "")
    if path.endswith("/sendSmsCode"):
        if len(phone) != 11 or not phone.isdigit():
            return {"errno": 1, "msg": "手机号格式不正确"}
        with _lock:
            _codes[phone] = SMS_CODE
        return {"errno": 0, "msg": "ok"}
    if path.endswith("/getBdouByUninstall"):
        with _lock:
            sent = _codes.get(phone)
        if not sent or fields.get("code", "") != sent:
            return {"errno": 1, "msg": "验证码错误"}
        return {"errno": 0, "msg": "ok",
                "data": {"bdou": 200, "openid_encrypt_self": "oid-" + phone, "openkey": "key-" + phone}}
    if any(fields.get(name) for name in ("phone", "weixin", "qq", "email")):
        return {"errno": 0, "msg": "ok"}
    return {"errno": 1, "msg": "请留下联系方式"}


def reset():
    with _lock:
        _codes.clear()
