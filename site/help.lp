<%
-- Where the help texts' [edit] link leads administrators: the help entry of
-- ?helpcode= in the glossary, opened in its edit form.
local frame = require("frame")
local sv = frame.Start()
local msg = frame.Msg
local code = Request.QueryString("helpcode")
local rows = nil
if frame.IsAdmin() and code ~= "" then
  rows = qvTome.AspProc():dbGetTable("qvglossary", "ID",
      "where dbBookID=1 and dbKeyword_e=" .. qvTome.SqlText(code))
end
if rows and qvTome.IsArray(rows) then
  Response.Redirect("book.lp?table=qvglossary&id=" .. tostring(rows(0, 0)) ..
                    "&qvAction=edit&lang=" .. frame.choice)
end
frame.Header{title = msg("SiteHelp")}
Response.Write(frame.IsAdmin() and msg("SiteHelpNoEntry") or msg("SiteAdminOnly"))
frame.Footer()
%>
